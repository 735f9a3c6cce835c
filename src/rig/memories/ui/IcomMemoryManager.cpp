/*
 * Shows the memory channels of an IC-7300 or IC-7610 in an editable table and carries them between
 * the store, the radio and set files. The records stay in the store: the table model reads and
 * changes them in place, picking the record type by the store's model. An edit sets hasChanged on
 * its record and is reported to the store's hfEdits. The window builds runs from the marked or
 * selected rows and hands them to the run scheduler. As a run goes on, its callbacks clear the
 * marks, set them again for writes that failed, and refresh the view.
 */
#include "rig/memories/ui/IcomMemoryManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QTableView>

#include <type_traits>

#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemorySet.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/IcomMemoryTable.h"

namespace tvk::rig::memories {

namespace {

// The mode, filter and data columns come last and are shown beside their
// frequency.
enum Column {
    // These are the model's column numbers. The lists in columnIds and headerData follow the same
    // order, so a column added here needs an entry at the same position in both.
    ColChannel, ColClear, ColName, ColFreqA, ColSplit, ColFreqB,
    ColModeA, ColFilterA, ColDataA, ColModeB, ColFilterB, ColDataB, ColCount
};

// The position in the list is the mode index kept in the record, so the order must not change:
// "CW" is 3 on both radios. The two PSK entries go last, as 8 and 9, which leaves the lower
// indexes the same for both.
QStringList hfModeNames(IcomModel model)
{
    QStringList names = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R"};
    if (model == IcomModel::IC7610)
        names << "PSK" << "PSK-R";
    return names;
}

const QStringList &filterNames()
{
    static const QStringList names = {"FIL1", "FIL2", "FIL3"};
    return names;
}

// The IC-7300 has data on or off; the IC-7610 D1 to D3.
QStringList dataNames(IcomModel model)
{
    return model == IcomModel::IC7610 ? QStringList{"Off", "D1", "D2", "D3"} : QStringList{"Off", "On"};
}

// Works as a range test only because the six choice columns stand next to each other in the enum,
// from ColModeA to ColDataB.
bool isChoiceColumn(int c) { return c >= ColModeA && c <= ColDataB; }

// The index of a choice column's value in its record, and its setter.
template <class M>
qint64 choiceValue(const M &m, int c)
{
    // The record types hold the data mode differently: a number in Memory7k6, a bool in the other.
    // The branch not taken by if constexpr is dropped at compile time, so a record type needs only
    // its own fields. On and off become 1 and 0, the positions in dataNames.
    switch (c) {
    case ColModeA: return m.modeIdxA;
    case ColFilterA: return m.filterA;
    case ColModeB: return m.modeIdxB;
    case ColFilterB: return m.filterB;
    case ColDataA:
        if constexpr (std::is_same_v<M, Memory7k6>)
            return m.dataModeA;
        else
            return m.dataA ? 1 : 0;
    case ColDataB:
        if constexpr (std::is_same_v<M, Memory7k6>)
            return m.dataModeB;
        else
            return m.dataB ? 1 : 0;
    default: return -1;
    }
}

// Counterpart of choiceValue: v is a position in the column's choice list. It is not checked here;
// setData passes only positions it has found in that list.
template <class M>
void setChoiceValue(M &m, int c, qint64 v)
{
    switch (c) {
    case ColModeA: m.modeIdxA = v; break;
    case ColFilterA: m.filterA = v; break;
    case ColModeB: m.modeIdxB = v; break;
    case ColFilterB: m.filterB = v; break;
    case ColDataA:
        if constexpr (std::is_same_v<M, Memory7k6>)
            m.dataModeA = quint8(v);
        else
            m.dataA = v != 0;
        break;
    case ColDataB:
        if constexpr (std::is_same_v<M, Memory7k6>)
            m.dataModeB = quint8(v);
        else
            m.dataB = v != 0;
        break;
    default: break;
    }
}

// Calls f with the record of the row, whichever class the radio keeps.
template <class F>
auto withRecord(IcomMemoryStore &s, int row, F &&f)
{
    // f is compiled for both record types and must give the same return type for each. The row is
    // not checked, so callers compare it with recordCount first. The record is handed over by
    // reference, which lets f change the store directly.
    if (s.model() == IcomModel::IC7610)
        return f(s.memories7610()[row]);
    return f(s.memories7300()[row]);
}

int recordCount(const IcomMemoryStore &s)
{
    return int(s.model() == IcomModel::IC7610 ? s.memories7610().size() : s.memories7300().size());
}

} // namespace

IcomMemoryTableModel::IcomMemoryTableModel(IcomMemoryStore &store, QObject *parent)
    : QAbstractTableModel(parent), m_store(store)
{
}

// Both data and setData take their lists from here, so the text a cell shows is the text setData
// can look up again. Columns without choices get an empty list.
QStringList IcomMemoryTableModel::choices(int column) const
{
    switch (column) {
    case ColModeA:
    case ColModeB: return hfModeNames(m_store.model());
    case ColFilterA:
    case ColFilterB: return filterNames();
    case ColDataA:
    case ColDataB: return dataNames(m_store.model());
    default: return {};
    }
}

QStringList IcomMemoryTableModel::columnIds()
{
    return {QStringLiteral("channel"), QStringLiteral("isClear"), QStringLiteral("name"),
            QStringLiteral("frequencyA"), QStringLiteral("split"), QStringLiteral("frequencyB"),
            QStringLiteral("modeIdxA"), QStringLiteral("filterA"), QStringLiteral("dataA"),
            QStringLiteral("modeIdxB"), QStringLiteral("filterB"), QStringLiteral("dataB")};
}

int IcomMemoryTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so no cell has child rows. The count is read from the store each time,
    // not kept here.
    return parent.isValid() ? 0 : recordCount(m_store);
}

int IcomMemoryTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColCount; }

QVariant IcomMemoryTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    static const char *titles[] = {"Ch",     "Empty",    "Name", "Frequency A (kHz)", "Split",    "Frequency B (kHz)",
                                   "Mode A", "Filter A", "Data A", "Mode B",          "Filter B", "Data B"};
    // The section check also keeps the read inside the titles array.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColCount)
        return tr(titles[section]);
    return {};
}

bool IcomMemoryTableModel::changed(int row) const
{
    if (row < 0 || row >= recordCount(m_store))
        return false;
    // withRecord needs a store it may write to, hence the cast; the lambda only reads the mark.
    return withRecord(const_cast<IcomMemoryStore &>(m_store), row, [](auto &m) { return m.hasChanged; });
}

QVariant IcomMemoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= recordCount(m_store))
        return {};
    auto &store = const_cast<IcomMemoryStore &>(m_store);
    return withRecord(store, index.row(), [&](auto &m) -> QVariant {
        const int c = index.column();
        // The mark colours the channel cell only. setData announces the whole row, so the colour
        // follows an edit of any other cell.
        if (role == Qt::BackgroundRole && c == ColChannel && m.hasChanged)
            return memoryChangedBrush();
        if (isChoiceColumn(c)) {
            const QStringList items = choices(c);
            if (role == kIcomChoicesRole)
                return items;
            // A stored index outside the list shows as "?". Mode index 8, for example, is "PSK" on
            // the IC-7610 but "?" on the IC-7300, whose list ends at 7. As "?" is in no list,
            // setData refuses it and the stored value stays as it was.
            const qint64 v = choiceValue(m, c);
            // An empty channel shows nothing but what the editor starts from.
            if (role == Qt::EditRole || (role == Qt::DisplayRole && !m.isClear))
                return v >= 0 && v < items.size() ? items[int(v)] : QStringLiteral("?");
            return {};
        }
        if (role == Qt::CheckStateRole) {
            if (c == ColClear)
                return m.isClear ? Qt::Checked : Qt::Unchecked;
            if (c == ColSplit)
                return m.split ? Qt::Checked : Qt::Unchecked;
            // No value here means no check box in the other columns.
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (c) {
        case ColChannel:
            // Channels 100 and 101 are shown as P1 and P2; other channels show their number.
            return m.channel == 100 ? QStringLiteral("P1") : m.channel == 101 ? QStringLiteral("P2")
                                                                               : QString::number(m.channel);
        case ColName:
            return m.name;
        case ColFreqA:
            return memoryKHzText(m.frequencyA);
        case ColFreqB:
            return memoryKHzText(m.frequencyB);
        // The Empty and Split columns end up here: they show a check box and no text.
        default:
            return {};
        }
    });
}

bool IcomMemoryTableModel::reArrange(QList<int> s, int d)
{
    // The rows come from selected cells and may be unsorted or repeated. The tests below rely on
    // first() and last() being the lowest and highest row. A drop at n, just past the last row, is
    // allowed; a drop on one of the dragged rows is refused.
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    const int n = recordCount(m_store);
    if (s.isEmpty() || s.first() < 0 || s.last() >= n || d < 0 || d > n || s.contains(d))
        return false;
    // Between the first and the last dragged row: nothing moves.
    if (d > s.first() && d < s.last())
        return true;
    // The reset starts only after all the checks, so a refused move leaves the views alone. The
    // records must be moved between the begin and end calls, because views hold on to row
    // positions that the move makes stale.
    beginResetModel();
    const auto [from, to] = m_store.model() == IcomModel::IC7610 ? moveMemoryRecords(m_store.memories7610(), s, d)
                                                                  : moveMemoryRecords(m_store.memories7300(), s, d);
    m_store.hfEdits().edited(from, to);
    endResetModel();
    return true;
}

QMimeData *IcomMemoryTableModel::mimeData(const QModelIndexList &indexes) const
{
    // A row is added once for each of its cells in the list; reArrange drops the repeats.
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        rows << i.row();
    auto *data = new QMimeData;
    // Tagged with this table: the other radio's manager uses the same type.
    data->setData(mimeType(), memoryRowsData(quintptr(this), rows));
    return data;
}

bool IcomMemoryTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                        const QModelIndex &parent)
{
    if (!data || action != Qt::MoveAction || !data->hasFormat(mimeType()))
        return false;
    // A drop between rows gives the row directly, a drop on a cell gives that cell's row through
    // parent, and a drop on the free space below gives rowCount(), which means the end of the
    // list.
    const int drop = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    // Only rows of this very table (another manager's rows name other records).
    const std::optional<QList<int>> rows = memoryRowsFromData(data->data(mimeType()), quintptr(this), rowCount());
    if (!rows)
        return false;
    // Only a refused move beeps. A drop between the first and last dragged rows answers true
    // without moving anything, so it stays silent.
    if (!reArrange(*rows, drop)) {
        QApplication::beep();
        return false;
    }
    // The move is done here; the view must not remove the source rows again.
    return false;
}

Qt::ItemFlags IcomMemoryTableModel::flags(const QModelIndex &index) const
{
    // The check box columns are not text-editable, since setData accepts only a check state for
    // them. The channel number can be neither edited nor ticked.
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == ColClear || index.column() == ColSplit)
        f |= Qt::ItemIsUserCheckable;
    else if (index.column() != ColChannel)
        f |= Qt::ItemIsEditable;
    return f;
}

bool IcomMemoryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= recordCount(m_store))
        return false;
    // Each refusal returns before anything is assigned, so a bad value leaves the record, its mark
    // and its empty flag untouched.
    const bool ok = withRecord(m_store, index.row(), [&](auto &m) {
        switch (index.column()) {
        case ColClear:
        case ColSplit: {
            if (role != Qt::CheckStateRole)
                return false;
            // Only Qt::Checked counts as on; a partly checked state would be stored as off.
            const bool on = value.toInt() == Qt::Checked;
            (index.column() == ColClear ? m.isClear : m.split) = on;
            break;
        }
        case ColName:
            // Ten characters on the radio: cut, then padded with blanks.
            m.name = value.toString().left(10).leftJustified(10, QLatin1Char(' '));
            break;
        case ColFreqA:
        case ColFreqB: {
            const auto kHz = memoryKHzFromText(value.toString());
            if (!kHz)
                return false;
            (index.column() == ColFreqA ? m.frequencyA : m.frequencyB) = *kHz;
            break;
        }
        default: {
            if (!isChoiceColumn(index.column()) || role != Qt::EditRole)
                return false;
            // The text is turned back into its list position: "FIL2" gives 1, which goes into the
            // record.
            const qsizetype i = choices(index.column()).indexOf(value.toString());
            if (i < 0)
                return false;
            setChoiceValue(m, index.column(), i);
            break;
        }
        }
        // A channel filled in by hand is no longer empty: left marked, it
        // would be written as a cleared channel.
        if (index.column() != ColClear)
            m.isClear = false;
        // Set even when the new value equals the old one, so writeChanged will send this channel
        // too.
        m.hasChanged = true;
        return true;
    });
    if (ok) {
        m_store.hfEdits().edited(index.row());
        // The whole row is announced, not just the edited cell: the edit may also have cleared the
        // empty flag, which makes the mode, filter and data cells show their values, and the
        // channel cell gets its mark.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColCount - 1));
        emit edited(index.row());
    }
    return ok;
}

void IcomMemoryTableModel::reload()
{
    // The reset makes views drop their selection and read everything again. It suits a newly
    // loaded set; after a run, refresh is used instead.
    beginResetModel();
    endResetModel();
}

void IcomMemoryTableModel::refresh() { showRecordsAgain(*this); }

IcomMemoryManager::IcomMemoryManager(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store,
                                     IcomRunScheduler &runs, QWidget *parent)
    : IcomMemoryWindow(parent), m_modelId(model), m_queue(queue), m_store(store), m_runs(&runs)
{
    setObjectName(QStringLiteral("winMemories"));
    setWindowTitle(model == IcomModel::IC7610 ? tr("IC-7610 Memories") : tr("IC-7300 Memories"));
    m_model = new IcomMemoryTableModel(store, this);
    m_table = makeMemoryTable(m_model);
    m_table->setObjectName(QStringLiteral("tableInternalMemories"));
    // After an edit the changed mark of the row shows at once.
    connect(m_model, &IcomMemoryTableModel::edited, m_table, &QTableView::clearSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(ColName, 120);
    m_table->setColumnWidth(ColFreqA, 140);
    m_table->setColumnWidth(ColFreqB, 140);
    m_table->setColumnWidth(ColChannel, 44);
    m_table->setColumnWidth(ColClear, 54);
    m_table->setColumnWidth(ColSplit, 44);
    // The IC-7610 keeps no second VFO in a channel.
    m_table->setItemDelegate(new IcomChoiceDelegate(m_table));
    // Mode, filter and data beside the frequency they belong to.
    QHeaderView *header = m_table->horizontalHeader();
    // Only the visual order changes; the column numbers used by the model stay the same. Each move
    // puts the column where Split stands and pushes Split one place right: Mode A goes to 4,
    // Filter A to 5, Data A to 6, and Split ends at 7, followed by frequency B and its columns.
    for (int c : {ColModeA, ColFilterA, ColDataA})
        header->moveSection(header->visualIndex(c), header->visualIndex(ColSplit));
    for (int c : {ColModeA, ColFilterA, ColDataA, ColModeB, ColFilterB, ColDataB})
        m_table->setColumnWidth(c, 80);
    // Hidden columns are still in the model and the records keep their B values; they are just not
    // shown for the IC-7610.
    for (int c : {ColSplit, ColFreqB, ColModeB, ColFilterB, ColDataB})
        m_table->setColumnHidden(c, model == IcomModel::IC7610);
    layOut(m_table);
    resize(model == IcomModel::IC7610 ? 720 : 1060, 520);

    connect(&store, &IcomMemoryStore::memoryArrived, this, [this](int, int channel) {
        // Channel numbers start at 1 and rows at 0, so channel 100 (P1) is row 99. A channel
        // outside the table is ignored.
        const int r = channel - 1;
        if (r >= 0 && r < m_model->rowCount())
            emit m_model->dataChanged(m_model->index(r, 0), m_model->index(r, ColCount - 1));
    });
    connect(&runs, &IcomRunScheduler::runStarted, this, [this](const QString &title, int total) {
        // Only this window's runs show its sheet.
        if (m_ownTitles.removeOne(title) && !title.isEmpty())
            showSheet(title, total);
    });
    connect(&runs, &IcomRunScheduler::progress, this, [this](int sent, int) { advanceSheet(sent); });
}

IcomMemoryManager::~IcomMemoryManager() = default;

// In kHz, so 60 MHz and 74.8 MHz. writeRows passes it to the frequency check of each row.
double IcomMemoryManager::upperLimitKHz() const { return m_modelId == IcomModel::IC7610 ? 60000.0 : 74800.0; }

void IcomMemoryManager::readFromRadio()
{
    // m_runs is a guarded pointer and turns null once the scheduler is destroyed.
    if (!m_runs)
        return;
    emit readStarting();
    m_store.hfEdits().readAsked();
    IcomRun run = readMemoriesRunHf(m_queue.icomAddress(), tr("Reading memory contents ..."));
    // The callback may be called after the window has been closed and deleted, so it holds a
    // guarded pointer and checks it.
    run.finished = [self = QPointer(this)](const IcomRunResult &r) {
        if (self)
            self->runEnded(r);
    };
    // The title must be noted before the run starts, as runStarted looks it up to decide whether
    // the sheet belongs to this window. It must also be copied before the run is moved away in the
    // next call.
    m_ownTitles << run.title;
    m_runs->start(std::move(run));
}

bool IcomMemoryManager::writeChanged()
{
    QList<int> rows;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->changed(r))
            rows << r;
    // The IC-7610's write of changed channels looks at frequency A only.
    return writeRows(rows, m_modelId != IcomModel::IC7610);
}

bool IcomMemoryManager::writeSelected()
{
    const QList<int> rows = selectedRows(m_table);
    const bool ok = writeRows(rows, true);
    // After a refused write the selection stays, so the operator can correct the value and try the
    // same rows again.
    if (ok)
        m_table->clearSelection();
    return ok;
}

bool IcomMemoryManager::writeRows(const QList<int> &rows, bool checkB)
{
    if (!m_runs || rows.isEmpty())
        return !rows.isEmpty();
    // All rows are checked before any frame is built, and the run starts only once every frame
    // exists. One bad row therefore stops the whole write, with nothing sent and no mark changed.
    for (int r : rows) {
        const QString problem = withRecord(m_store, r, [&](auto &m) {
            return memoryFrequencyProblem(m, upperLimitKHz(), checkB);
        });
        if (!problem.isEmpty()) {
            alert(problem);
            return false;
        }
    }
    IcomRun run;
    run.kind = IcomRun::Write;
    // Holds the table row of each frame. The callbacks get frame numbers, not rows: with rows 4
    // and 9 being written, frame 1 belongs to row 9. Both lists must grow together to keep this
    // match.
    QList<int> written;
    for (int r : rows) {
        const std::optional<QByteArray> f = withRecord(m_store, r, [&](auto &m) {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, Memory7k6>)
                return writeMemoryFrame7610(m_queue.icomAddress(), m);
            else
                return writeMemoryFrame7300(m_queue.icomAddress(), m);
        });
        // Rows start at 0, so row 0 is named as memory 1 in the alert.
        if (!f) {
            alert(tr("Memory %1 holds a value the radio has no code for").arg(r + 1));
            return false;
        }
        run.frames << *f;
        written << r;
    }
    // Ten or more show the sheet and go at the pacing; fewer go at once.
    run.title = rows.size() >= 10 ? tr("Writing memory contents ...") : QString();
    run.paceMs = rows.size() >= 10 ? 20 : 1;
    // The run belongs to the engine and may outlive this window.
    run.sent = [self = QPointer(this), written](int i) {
        if (self)
            withRecord(self->m_store, written[i], [](auto &m) { m.hasChanged = false; });
    };
    run.finished = [self = QPointer(this), written](const IcomRunResult &r) {
        if (!self)
            return;
        // A write the radio refused stays marked for the next run.
        for (const QList<int> &marked : {r.refused, r.unconfirmed})
            for (int i : marked)
                withRecord(self->m_store, written[i], [](auto &m) { m.hasChanged = true; });
        self->runEnded(r);
    };
    // Short writes add an empty title. The runStarted handler takes it off the list again but
    // opens no sheet for it.
    m_ownTitles << run.title;
    m_runs->start(std::move(run));
    return true;
}

// Both reads and writes end here. For a write, the marks have already been put back, so the
// refresh shows which channels are still to be written.
void IcomMemoryManager::runEnded(const IcomRunResult &r)
{
    // Not a reset: a cell the operator is typing into stays open.
    m_model->refresh();
    showRunResult(r.answered, r.total, int(r.refused.size()), int(r.unconfirmed.size()));
}

bool IcomMemoryManager::saveTo(const QString &path)
{
    // The whole list is saved, marked or not, in the record type of this radio; the marks are left
    // as they are.
    return writeSetFile(path, m_modelId == IcomModel::IC7610 ? memorySetData(m_store.memories7610())
                                                               : memorySetData(m_store.memories7300()));
}

bool IcomMemoryManager::loadFrom(const QString &path)
{
    // The same text serves for a file that cannot be read and for one whose content does not
    // parse.
    const QString refusal = tr("Memory data not found!");
    const std::optional<QByteArray> data = readSetFile(path, refusal);
    if (!data)
        return false;
    bool ok = false;
    if (m_modelId == IcomModel::IC7610) {
        // The file is parsed into a list of its own, and the store is replaced only when that
        // worked. A file that does not parse leaves the present channels in place.
        if (auto list = memorySetFromData<Memory7k6>(*data)) {
            m_store.memories7610() = *list;
            ok = true;
        }
    } else if (auto list = memorySetFromData<Memory7k3>(*data)) {
        m_store.memories7300() = *list;
        ok = true;
    }
    if (!ok) {
        alert(refusal);
        return false;
    }
    // rowCount() reads the store and so already counts the loaded records; the whole new list is
    // reported as edited.
    m_store.hfEdits().edited(0, m_model->rowCount() - 1);
    m_model->reload();
    statusLabel()->setText(tr("Loaded %1").arg(path));
    return true;
}

} // namespace tvk::rig::memories
