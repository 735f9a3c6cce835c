/*
 * Shows the radio's band-stacking registers and scope edges as editable tables, and moves them
 * between the radio, the memory store and files. The table models work on the store's lists, so an
 * accepted edit is in the store before it is written or saved. Reads and writes are built as runs
 * and passed to startRun in the common base, which holds the run buttons disabled until they
 * finish; replies come back as store signals that refresh the cells. Code that replaces or resets
 * a whole list must call reload afterwards. Closing an editor resets its lists in the store.
 */
#include "rig/memories/ui/IcomBandStackEditors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>

#include "platform/AtomicFile.h"
#include "rig/core/IcomSendQueue.h"
#include "rig/icom/IcomStatus.h"
#include "rig/memories/IcomBandStacks.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/IcomMemorySheets.h"

namespace tvk::rig::memories {

namespace {

QStringList stackModeNames(IcomModel model)
{
    // The position in this list is the number kept in the record, so the order matters: "CW" is 3.
    // The extra modes take the positions from 8 on, which leaves the first eight the same for the
    // three models.
    QStringList names = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R"};
    if (model == IcomModel::IC7610)
        names << "PSK" << "PSK-R";
    else if (model == IcomModel::IC9700)
        names << "DV" << "DD";
    return names;
}

QStringList stackToneNames()
{
    QStringList out;
    // The table holds tenths of a hertz, so 885 becomes "88.5". Row i of the list has to stay tone
    // index i, because the chosen text is turned back into its position.
    for (int i = 0; i < 50; ++i)
        out << QString::number(icom::toneTenthsAt(i) / 10.0, 'f', 1);
    return out;
}

QString stackKHzText(double kHz)
{
    // The fixed US locale gives the same text on every system: 14074 shows as "14,074.000". Zero
    // or less counts as no frequency.
    return kHz > 0.0 ? QLocale(QLocale::English, QLocale::UnitedStates).toString(kHz, 'f', 3)
                     : QObject::tr("No Data");
}

// The index of a chosen text in a list; -1 when it is none of them.
int stackChoice(const QStringList &choices, const QVariant &value)
{
    return int(choices.indexOf(value.toString()));
}

// A cell text for an index into a list ("?" outside it).
QString stackChoiceText(const QStringList &choices, qint64 index)
{
    return index >= 0 && index < choices.size() ? choices[int(index)] : QStringLiteral("?");
}

} // namespace

QWidget *IcomChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // The model decides the editor: a cell that answers kIcomChoicesRole with a list gets a combo
    // box, any other cell the default editor.
    const QStringList choices = index.data(kIcomChoicesRole).toStringList();
    if (choices.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    box->addItems(choices);
    return box;
}

void IcomChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once, when it opens: a reply from the radio that changes the
    // row while the operator types (the view passes every change on to open
    // editors) must not put the old value back over the typing.
    if (editor->property("tvkEditorFilled").toBool())
        return;
    // The mark sits on the editor widget itself, so the next editor opened on the same cell starts
    // unmarked and is filled again.
    editor->setProperty("tvkEditorFilled", true);
    // A text that is not among the items, such as "?", changes nothing, and the box stays on its
    // first item.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        box->setCurrentText(index.data(Qt::DisplayRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void IcomChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The text is passed on, not the box's index; the column's setter looks it up in its own list
    // and refuses what it does not find.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        model->setData(index, box->currentText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

// ---- band-stack tables ----

namespace {

using StackColumn = IcomBandStackTableModel::Column;

// A column whose cell is one of `items`, kept as its index in `field`.
template <class R, class At>
StackColumn choiceColumn(const char *id, const QString &title, const QStringList &items, At at, qint64 R::*field)
{
    // The accessors capture `at`, the list and the field by value, because they outlive this call.
    // They find the record anew on each use instead of keeping a reference to it, which would
    // dangle once the store's list is replaced. With the mode list, "AM" is stored as 2; a text
    // outside the list leaves the field alone and returns false, which setData answers with a
    // beep.
    return StackColumn{QString::fromLatin1(id), title, items, false,
                       [at, items, field](int r) { return QVariant(stackChoiceText(items, at(r).*field)); },
                       [at, items, field](int r, const QVariant &v) {
                           const int i = stackChoice(items, v);
                           if (i >= 0)
                               at(r).*field = i;
                           return i >= 0;
                       }};
}

// The columns of an IC-7300 or IC-7610 register: `list` gives the register's records.
template <class R>
QList<StackColumn> hfStackColumns(IcomModel model, int reg, std::function<QList<R> &()> list)
{
    const QStringList modes = stackModeNames(model), tones = stackToneNames();
    const QStringList filters = {"FIL1", "FIL2", "FIL3"}, toneTypes = {"OFF", "TONE", "TSQL"};
    // list() is asked again at each access, so a load that assigns a new list to the store is seen
    // without rebuilding the columns.
    const auto at = [list](int row) -> R & { return list()[row]; };
    QList<StackColumn> c;
    // The empty setter at the end is what makes the column read-only; flags tests for it.
    c << StackColumn{"band", QObject::tr("Band"), {}, false, [at](int r) { return QVariant(at(r).band); }, {}};
    // Frequency has to stay the second column: data looks at column 1 to tell whether the register
    // is empty.
    c << StackColumn{"frequency", QObject::tr("Frequency (kHz)"), {}, false,
                     [at](int r) { return QVariant(stackKHzText(at(r).frequency)); },
                     [at, model, reg](int r, const QVariant &v) {
                         // The check is given the register and the row as well as the text. When
                         // it returns nothing, the old frequency stays and the edit counts as
                         // refused.
                         const auto kHz = acceptedRegisterKHz(model, reg, r, v.toString());
                         if (kHz)
                             at(r).frequency = *kHz;
                         return bool(kHz);
                     }};
    // This helper captures by reference, which is fine as it is used only while the columns are
    // being built; the accessors made by choiceColumn hold copies.
    const auto choice = [&](const char *id, const QString &title, const QStringList &items, qint64 R::*field) {
        c << choiceColumn<R>(id, title, items, at, field);
    };
    choice("modeIdx", QObject::tr("Mode"), modes, &R::modeIdx);
    choice("filter", QObject::tr("Filter"), filters, &R::filter);
    // The two record types keep the data setting differently, as a four-way choice or as a flag.
    // The branch not taken is not instantiated, so each may name a field the other type need not
    // have.
    if constexpr (std::is_same_v<R, MemoryBSR_2>) {
        const QStringList dataModes = {"OFF", "D1", "D2", "D3"};
        c << StackColumn{"dataMode", QObject::tr("Data"), dataModes, false,
                         [at, dataModes](int r) { return QVariant(stackChoiceText(dataModes, at(r).dataMode)); },
                         [at, dataModes](int r, const QVariant &v) {
                             const int i = stackChoice(dataModes, v);
                             // The field is narrowed to quint8, so choiceColumn, which takes a
                             // pointer to a qint64 field, does not fit here.
                             if (i >= 0)
                                 at(r).dataMode = quint8(i);
                             return i >= 0;
                         }};
    } else {
        c << StackColumn{"data", QObject::tr("Data"), {}, true, [at](int r) { return QVariant(at(r).data); },
                         [at](int r, const QVariant &v) {
                             at(r).data = v.toBool();
                             return true;
                         }};
    }
    choice("toneSelect", QObject::tr("Tone"), toneTypes, &R::toneSelect);
    choice("rptrToneIdx", QObject::tr("Repeater tone (Hz)"), tones, &R::rptrToneIdx);
    choice("tsqlToneIdx", QObject::tr("TSQL tone (Hz)"), tones, &R::tsqlToneIdx);
    return c;
}

QList<StackColumn> stackColumns9700(IcomMemoryStore &store)
{
    const QStringList modes = stackModeNames(IcomModel::IC9700), filters = {"FIL1", "FIL2", "FIL3"};
    const QStringList duplexes = {"Simplex", "DUP-", "DUP+"};
    // The store is captured by reference and must outlive the model that holds these columns.
    const auto at = [&store](int row) -> Memory9k7 & { return store.registers9700()[row]; };
    QList<StackColumn> c;
    c << StackColumn{"name", QObject::tr("Register"), {}, false, [at](int r) { return QVariant(at(r).name); }, {}};
    // As in the other tables, the frequency must be column 1, because data tests that column for
    // an empty register.
    c << StackColumn{"frequencyA", QObject::tr("Frequency (kHz)"), {}, false,
                     [at](int r) { return QVariant(stackKHzText(at(r).frequencyA)); },
                     [at](int r, const QVariant &v) {
                         const auto kHz = acceptedRegisterKHz(IcomModel::IC9700, 1, r, v.toString());
                         // An accepted frequency also turns a cleared register into a filled one.
                         // Without resetting isClear, the record would hold a frequency and still
                         // be marked clear.
                         if (kHz) {
                             at(r).frequencyA = *kHz;
                             at(r).isClear = false;
                         }
                         return bool(kHz);
                     }};
    const auto choice = [&](const char *id, const QString &title, const QStringList &items, qint64 Memory9k7::*field) {
        c << choiceColumn<Memory9k7>(id, title, items, at, field);
    };
    choice("modeIdxA", QObject::tr("Mode"), modes, &Memory9k7::modeIdxA);
    choice("filterA", QObject::tr("Filter"), filters, &Memory9k7::filterA);
    c << StackColumn{"dataA", QObject::tr("Data"), {}, true, [at](int r) { return QVariant(at(r).dataA); },
                     [at](int r, const QVariant &v) {
                         at(r).dataA = v.toBool();
                         return true;
                     }};
    choice("duplex1", QObject::tr("Duplex"), duplexes, &Memory9k7::duplex1);
    c << StackColumn{"offset1", QObject::tr("Offset (kHz)"), {}, false,
                     [at](int r) { return QVariant(QString::number(at(r).offset1)); },
                     [at](int r, const QVariant &v) {
                         // The radio carries 0 … 99,999 kHz in whole kHz.
                         const auto kHz = typedKHz(v.toString());
                         // 600 is accepted; 600.5 is refused because its floor is 600, and 100000
                         // because it is above the limit. The cast below therefore loses nothing.
                         if (!kHz || *kHz < 0.0 || *kHz > 99999.0 || *kHz != std::floor(*kHz))
                             return false;
                         at(r).offset1 = qint64(*kHz);
                         return true;
                     }};
    return c;
}

} // namespace

IcomBandStackTableModel::IcomBandStackTableModel(IcomMemoryStore &store, int reg, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_reg(reg)
{
    // The store's model picks the record type and with it the columns. The lambdas copy reg, since
    // they live on after the constructor; the IC-9700 has a single list and does not use it.
    switch (store.model()) {
    case IcomModel::IC9700:
        m_columns = stackColumns9700(store);
        break;
    case IcomModel::IC7610:
        m_columns = hfStackColumns<MemoryBSR_2>(IcomModel::IC7610, reg, [&store, reg]() -> QList<MemoryBSR_2> & {
            return store.registers7610(reg);
        });
        break;
    case IcomModel::IC7300:
        m_columns = hfStackColumns<MemoryBSR>(IcomModel::IC7300, reg, [&store, reg]() -> QList<MemoryBSR> & {
            return store.registers7300(reg);
        });
        break;
    // Any other model gets no columns, and rowCount answers 0 for it, so the table is just empty.
    default:
        break;
    }
}

int IcomBandStackTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a cell has no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    switch (m_store.model()) {
    case IcomModel::IC9700:
        return int(m_store.registers9700().size());
    case IcomModel::IC7610:
        // as_const picks the const access, so counting rows does not ask the store for its
        // writable list.
        return int(std::as_const(m_store).registers7610(m_reg).size());
    case IcomModel::IC7300:
        return int(std::as_const(m_store).registers7300(m_reg).size());
    default:
        return 0;
    }
}

int IcomBandStackTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QStringList IcomBandStackTableModel::columnIds() const
{
    QStringList ids;
    for (const Column &c : m_columns)
        ids << c.id;
    return ids;
}

QVariant IcomBandStackTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

QVariant IcomBandStackTableModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the store's present list, whose length can change between two
    // calls. With no columns the test fails for any index, so m_columns[1] below is not reached.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const Column &c = m_columns[index.column()];
    // An empty register shows only its band and "No Data".
    const Column &freq = m_columns[1];
    // The choices are still given for an empty register, because the editor's constructor reads
    // them from row 0 to set the column widths, whether or not that register holds a frequency.
    if (index.column() > 1 && role != kIcomChoicesRole && freq.get(index.row()).toString() == tr("No Data"))
        return {};
    // A check column answers with its check state alone; other roles get nothing, so no "true" or
    // "false" text stands beside the box.
    if (c.check)
        return role == Qt::CheckStateRole ? QVariant(c.get(index.row()).toBool() ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role == kIcomChoicesRole)
        return c.choices;
    if (role == Qt::EditRole && (c.id == u"frequency" || c.id == u"frequencyA")) {
        const QString t = c.get(index.row()).toString();
        return t == tr("No Data") ? QString() : t;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return c.get(index.row());
    return {};
}

Qt::ItemFlags IcomBandStackTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A column without a setter keeps the default flags and cannot be edited.
    if (!index.isValid() || index.column() >= m_columns.size() || !m_columns[index.column()].set)
        return f;
    // A check cell is toggled in place and needs no editor, so it is made checkable and not
    // editable.
    return f | (m_columns[index.column()].check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool IcomBandStackTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return false;
    const Column &c = m_columns[index.column()];
    // Each kind of column takes its own role: check columns CheckStateRole, the others EditRole.
    // Anything else is turned away without a beep, as it is not a refused entry.
    if (!c.set || (c.check ? role != Qt::CheckStateRole : role != Qt::EditRole))
        return false;
    // The view sends a Qt::CheckState, so 2 (Checked) becomes true and 0 false before the setter
    // sees it.
    const QVariant v = c.check ? QVariant(value.toInt() == Qt::Checked) : value;
    // The setter has left the record unchanged when it returns false, so no change is announced
    // and the cell shows its old value again.
    if (!c.set(index.row(), v)) {
        QApplication::beep();
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void IcomBandStackTableModel::reload()
{
    // For use after a whole list has been replaced: the views ask again for everything, the row
    // count included. A reset also drops the selection and closes open editors, so single replies
    // from the radio are announced with dataChanged instead.
    beginResetModel();
    endResetModel();
}

// ---- edge table ----

IcomEdgeTableModel::IcomEdgeTableModel(IcomModel model, QList<ScopeFixedEdges> &edges, QObject *parent)
    : QAbstractTableModel(parent), m_model(model), m_edges(edges)
{
}

int IcomEdgeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_edges.size());
}

QVariant IcomEdgeTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 8)
        return {};
    if (section == 0)
        return tr("Range");
    // Column 0 is the range name, so slots start at column 1 and alternate between lower and
    // upper. Section 6 is slot 5: odd, so upper, and 5 / 2 + 1 gives "Upper 3".
    const int slot = section - 1;
    return (slot % 2 ? tr("Upper %1") : tr("Lower %1")).arg(slot / 2 + 1);
}

QVariant IcomEdgeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ScopeFixedEdges &e = m_edges[index.row()];
    if (index.column() == 0)
        return e.band;
    const int slot = index.column() - 1;
    // A range with fewer stored edges than columns reads as 0 in the missing slots instead of
    // running past the end of the array.
    const double kHz = slot < e.frequencyArray.size() ? e.frequencyArray[slot] : 0.0;
    // The editor opens with plain digits, such as "14000.000", and empty when the slot is unset.
    if (role == Qt::EditRole)
        return kHz > 0.0 ? QString::number(kHz, 'f', 3) : QString();
    return edgeCellText(kHz);
}

Qt::ItemFlags IcomEdgeTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The range name in column 0 is the one part of a row that cannot be edited.
    return index.isValid() && index.column() > 0 ? f | Qt::ItemIsEditable : f;
}

bool IcomEdgeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0 || index.row() >= rowCount())
        return false;
    // An emptied cell clears the slot, as 0 does.
    const QString text = value.toString().trimmed().isEmpty() ? QStringLiteral("0") : value.toString();
    // editEdge counts rows and slots from 0, so column 3 is passed as slot 2. After a refusal
    // nothing is announced to the views.
    if (editEdge(m_model, m_edges[index.row()], index.row(), index.column() - 1, text) ==
        EdgeEdit::Refused) {
        QApplication::beep();
        return false;
    }
    // The IC-9700 may have moved the partner edge too.
    emit dataChanged(this->index(index.row(), 1), this->index(index.row(), 8));
    return true;
}

void IcomEdgeTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

// ---- the editors' common part ----

IcomStackEditorBase::IcomStackEditorBase(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store,
                                         IcomRunScheduler &runs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_modelId(model), m_queue(queue), m_store(store), m_runs(&runs)
{
    // The label has no parent yet; finishLayout puts it under the buttons, so each derived editor
    // has to call that once its own layout is built.
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("labelStatus"));
    m_status->setTextFormat(Qt::PlainText);
    // Runs are recognised by title: startRun adds one to m_ownTitles and each start takes one off,
    // even while the window is hidden, so that no old entry matches a later run.
    connect(&runs, &IcomRunScheduler::runStarted, this, [this](const QString &title, int total) {
        // Only this editor's runs show its sheet.
        if (m_ownTitles.removeOne(title) && isVisible())
            showRunSheet(m_sheet, this, title, total);
    });
    // The progress signal carries no title, so a visible sheet is the sign that the count belongs
    // to this editor.
    connect(&runs, &IcomRunScheduler::progress, this, [this](int sent, int) {
        if (m_sheet && m_sheet->isVisible())
            m_sheet->setValue(sent);
    });
}

QPushButton *IcomStackEditorBase::addButton(QBoxLayout *row, const char *name, const QString &text,
                                            std::function<void()> act)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // With the editor as context object, the connection ends when the editor is destroyed.
    connect(b, &QPushButton::clicked, this, [act] { act(); });
    row->addWidget(b);
    return b;
}

void IcomStackEditorBase::finishLayout(QBoxLayout *top, QBoxLayout *buttons)
{
    top->addLayout(buttons);
    top->addWidget(m_status);
}

void IcomStackEditorBase::startRun(IcomRun run, std::function<void()> after)
{
    // With the scheduler gone nothing is started, and `after` is not called either.
    if (!m_runs)
        return;
    // Runs are counted because a second can be asked for before the first ends. With two pending,
    // the first to finish takes the count from 2 to 1 and the buttons stay disabled; the second
    // brings it to 0 and enables them.
    ++m_running;
    for (QPushButton *b : m_runButtons)
        b->setEnabled(false);
    // The title has to be noted before the run is handed over, or a start reported at once would
    // not be recognised as this editor's.
    m_ownTitles << run.title;
    // The run can outlast the window, so the callback holds a QPointer and does nothing once the
    // editor is gone. That check also covers `after`, which may use the derived editor's bare
    // pointer.
    run.finished = [self = QPointer(this), after](const IcomRunResult &r) {
        if (!self)
            return;
        if (--self->m_running == 0)
            for (QPushButton *b : self->m_runButtons)
                b->setEnabled(true);
        if (self->m_sheet)
            self->m_sheet->hide();
        self->m_status->setText(r.refused.isEmpty()
                                    ? r.summary()
                                    : tr("%1; %2 refused by the radio").arg(r.summary()).arg(r.refused.size()));
        // The extra step comes last, when the buttons, the sheet and the status line are already
        // settled; an empty function means there is none.
        if (after)
            after();
    };
    m_runs->start(std::move(run));
}

void IcomStackEditorBase::alert(const QString &text)
{
    // The text is kept and shown in the status line in any case; m_alertsShown decides only about
    // the error sheet.
    m_lastAlert = text;
    m_status->setText(text);
    if (m_alertsShown)
        showErrorSheet(this, text);
}

void IcomStackEditorBase::choose(bool save, const QString &title, std::function<void(const QString &)> act)
{
    openFileSheet(this, save, title, std::move(act));
}

bool IcomStackEditorBase::writeSet(const QString &path, const QByteArray &data)
{
    // Empty data means no set could be made, so no file is touched.
    if (data.isEmpty()) {
        alert(tr("The set could not be saved: %1").arg(path));
        return false;
    }
    // The outcome is reported through the callback, so a true result from writeSet means that the
    // data was handed over, not that the file is written.
    platform::writeFileOnJob(this, path, data, [this, path](bool written, const QString &error) {
        if (written)
            m_status->setText(tr("Saved %1").arg(path));
        else
            alert(tr("The set could not be saved: %1").arg(error.isEmpty() ? path : error));
    });
    return true;
}

std::optional<QByteArray> IcomStackEditorBase::readSet(const QString &path)
{
    // A file that cannot be opened and one above 4 MiB (4,194,304 bytes) both give nullopt, and
    // the size is tested before anything is read. The callers turn nullopt into an empty array and
    // let the set parser word the refusal.
    QFile file(path);
    // A set is a few kilobytes; anything far larger is no set.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return std::nullopt;
    return file.readAll();
}

// ---- band-stack editor ----

IcomBandStackEditor::IcomBandStackEditor(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store,
                                         IcomRunScheduler &runs, QWidget *parent)
    : IcomStackEditorBase(model, queue, store, runs, parent)
{
    setObjectName(QStringLiteral("winBSR"));
    setWindowTitle(tr("%1 Band Stacking Registers")
                       .arg(model == IcomModel::IC9700   ? QStringLiteral("IC-9700")
                            : model == IcomModel::IC7610 ? QStringLiteral("IC-7610")
                                                         : QStringLiteral("IC-7300")));
    auto *top = new QVBoxLayout(this);
    // Builds one table with its model and notes both in m_models and m_tables. The model list is
    // what replies, loads, writes and closing go through to refresh the tables, so a table made
    // elsewhere would go stale.
    const auto makeTable = [&](int reg, const QString &name) {
        auto *m = new IcomBandStackTableModel(store, reg, this);
        auto *t = new QTableView;
        t->setObjectName(name);
        t->setModel(m);
        t->setItemDelegate(new IcomChoiceDelegate(t));
        t->verticalHeader()->hide();
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
        t->resizeColumnsToContents();
        // This has to follow resizeColumnsToContents, which would otherwise put its own width in
        // place of the fixed one.
        t->setColumnWidth(m->column(model == IcomModel::IC9700 ? "frequencyA" : "frequency"), 130);
        // A pop-up column is wide enough for its longest item ("RTTY-R").
        for (int c = 0; c < m->columnCount(); ++c) {
            int widest = 0;
            for (const QString &item : m->index(0, c).data(kIcomChoicesRole).toStringList())
                widest = std::max(widest, t->fontMetrics().horizontalAdvance(item));
            // A longest item of 50 pixels gives the column at least 90; a column that is already
            // wider keeps its width.
            if (widest > 0)
                t->setColumnWidth(c, std::max(t->columnWidth(c), widest + 40));
        }
        m_models << m;
        m_tables << t;
        return t;
    };
    if (model == IcomModel::IC9700) {
        top->addWidget(makeTable(1, QStringLiteral("tableBSR")));
    } else {
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("tabRegisters"));
        // Registers are numbered from 1 in the store and the object names. Each tab has its own
        // model over its own list.
        for (int reg = 1; reg <= 3; ++reg)
            tabs->addTab(makeTable(reg, QStringLiteral("tableBSR_%1").arg(reg)),
                         reg == 1 ? tr("Register 1 (newest)") : tr("Register %1").arg(reg));
        top->addWidget(tabs);
    }
    auto *row = new QHBoxLayout;
    // Only the read and write buttons join m_runButtons, so loading and saving stay possible while
    // a run is going.
    m_runButtons << addButton(row, "buttonReadBsr", tr("Read from Radio"), [this] { readFromRadio(); });
    m_runButtons << addButton(row, "buttonWriteBsr", tr("Write to Radio"), [this] { writeToRadio(); });
    row->addStretch();
    addButton(row, "buttonBsrLoadAll", tr("Load…"),
              [this] { choose(false, tr("Load Band Stacking Registers"), [this](const QString &f) { loadFrom(f); }); });
    addButton(row, "buttonBsrSaveAll", tr("Save…"),
              [this] { choose(true, tr("Save Band Stacking Registers"), [this](const QString &f) { saveTo(f); }); });
    finishLayout(top, row);
    resize(model == IcomModel::IC9700 ? 720 : 860, model == IcomModel::IC9700 ? 360 : 470);

    // Whichever register arrived, all cells of all tables are announced as changed. dataChanged,
    // unlike a reset, leaves the selection and an open editor in place, and IcomChoiceDelegate
    // keeps the typed text from being overwritten.
    connect(&store, &IcomMemoryStore::bandRegisterArrived, this, [this](int, int) {
        for (IcomBandStackTableModel *m : m_models)
            emit m->dataChanged(m->index(0, 0), m->index(m->rowCount() - 1, m->columnCount() - 1));
    });
}

void IcomBandStackEditor::readFromRadio()
{
    // The run only sends the requests. The answers reach the tables through the store's
    // bandRegisterArrived signal, so no step is needed after the run.
    IcomRun run;
    run.kind = IcomRun::Read;
    run.title = tr("Reading band stacking registers ...");
    run.frames = bandStackReadFrames(m_modelId, m_queue.icomAddress());
    run.paceMs = 20;
    startRun(std::move(run));
}

bool IcomBandStackEditor::writeToRadio()
{
    IcomWriteFrames w;
    const quint8 a = m_queue.icomAddress();
    // Ends the write with a log line and a beep before any frame is built; each branch returns its
    // result directly.
    const auto tooShort = [] {
        qWarning("Array Error in buttonWriteBsr");
        QApplication::beep();
        return false;
    };
    if (m_modelId == IcomModel::IC9700) {
        // The IC-9700 needs 9 registers in its one list; the other models need 11 bands in each of
        // their three lists, and a single short list stops the whole write.
        if (m_store.registers9700().size() < 9)
            return tooShort();
        w = bandStackWriteFrames9700(a, m_store.registers9700());
    } else if (m_modelId == IcomModel::IC7610) {
        const QList<QList<MemoryBSR_2>> regs = {m_store.registers7610(1), m_store.registers7610(2),
                                                 m_store.registers7610(3)};
        if (std::any_of(regs.begin(), regs.end(), [](const auto &l) { return l.size() < 11; }))
            return tooShort();
        w = bandStackWriteFrames7610(a, regs);
    } else {
        const QList<QList<MemoryBSR>> regs = {m_store.registers7300(1), m_store.registers7300(2),
                                               m_store.registers7300(3)};
        if (std::any_of(regs.begin(), regs.end(), [](const auto &l) { return l.size() < 11; }))
            return tooShort();
        w = bandStackWriteFrames7300(a, regs);
    }
    // A problem found while building the frames stops the write before anything is sent, so the
    // radio does not get part of a set.
    if (!w.problem.isEmpty()) {
        alert(w.problem);
        return false;
    }
    IcomRun run;
    run.kind = IcomRun::Write;
    run.title = tr("Writing band stacking registers ...");
    run.frames = w.frames;
    // The IC-9700 takes a register every 100 ms, its drain slowed to match.
    run.paceMs = m_modelId == IcomModel::IC9700 ? 100 : 20;
    run.sendTickMs = m_modelId == IcomModel::IC9700 ? 100 : 0;
    // When the run is over, the tables are drawn afresh from the store.
    startRun(std::move(run), [this] {
        for (IcomBandStackTableModel *m : m_models)
            m->reload();
    });
    return true;
}

bool IcomBandStackEditor::saveTo(const QString &path)
{
    // What is saved is the store's present content, edits in the tables included, whether or not
    // they have been written to the radio.
    QByteArray data;
    if (m_modelId == IcomModel::IC9700)
        data = bandStackSetData9700(m_store.registers9700());
    else if (m_modelId == IcomModel::IC7610)
        data = bandStackSetData(
            QList<QList<MemoryBSR_2>>{m_store.registers7610(1), m_store.registers7610(2), m_store.registers7610(3)});
    else
        data = bandStackSetData(
            QList<QList<MemoryBSR>>{m_store.registers7300(1), m_store.registers7300(2), m_store.registers7300(3)});
    return writeSet(path, data);
}

bool IcomBandStackEditor::loadFrom(const QString &path)
{
    // The store is touched only if the parser returns a value; a file that cannot be read arrives
    // there as empty data.
    const std::optional<QByteArray> data = readSet(path);
    QString refusal;
    if (m_modelId == IcomModel::IC9700) {
        const auto load = bandStackSet9700FromData(data.value_or(QByteArray()));
        if (load.value)
            m_store.registers9700() = *load.value;
        refusal = load.alert;
    } else if (m_modelId == IcomModel::IC7610) {
        const auto load = bandStackSet7610FromData(data.value_or(QByteArray()));
        // The loop does not run without a value. A register whose list is empty in the set keeps
        // what it has: with lists 1 and 3 filled, register 2 stays as it was.
        for (int reg = 1; load.value && reg <= 3; ++reg)
            if (!(*load.value)[reg - 1].isEmpty())
                m_store.registers7610(reg) = (*load.value)[reg - 1];
        refusal = load.alert;
    } else {
        const auto load = bandStackSet7300FromData(data.value_or(QByteArray()));
        for (int reg = 1; load.value && reg <= 3; ++reg)
            if (!(*load.value)[reg - 1].isEmpty())
                m_store.registers7300(reg) = (*load.value)[reg - 1];
        refusal = load.alert;
    }
    for (IcomBandStackTableModel *m : m_models)
        m->reload();
    // Value and alert are looked at separately, so lists may have been taken over and the alert
    // still be shown with a false result. That is why the reload comes before this test.
    if (!refusal.isEmpty()) {
        alert(refusal);
        return false;
    }
    statusLabel()->setText(tr("Loaded %1").arg(path));
    return true;
}

void IcomBandStackEditor::showEvent(QShowEvent *event)
{
    // Paired with closeEvent, which sets it back to false: the store is told for how long the
    // register list is on show.
    m_store.setRegisterListOpen(true);
    IcomStackEditorBase::showEvent(event);
}

void IcomBandStackEditor::closeEvent(QCloseEvent *event)
{
    m_store.setRegisterListOpen(false);
    // Edits neither saved nor written are dropped here. The reset goes before the reload, so that
    // the tables fetch the reset lists and not the old ones.
    m_store.resetRegisters();
    for (IcomBandStackTableModel *m : m_models)
        m->reload();
    QWidget::closeEvent(event);
}

// ---- edge editor ----

IcomEdgeEditor::IcomEdgeEditor(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store, IcomRunScheduler &runs,
                               QWidget *parent)
    : IcomStackEditorBase(model, queue, store, runs, parent),
      m_documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    setObjectName(QStringLiteral("winFixedEdges"));
    setWindowTitle(tr("%1 Scope Fixed Edges")
                       .arg(model == IcomModel::IC9700   ? QStringLiteral("IC-9700")
                            : model == IcomModel::IC7610 ? QStringLiteral("IC-7610")
                                                         : QStringLiteral("IC-7300")));
    auto *top = new QVBoxLayout(this);
    // The model is given the store's own edge list by reference, so the store has to outlive it
    // and accepted edits need no copying back.
    m_model = new IcomEdgeTableModel(store.model(), store.edges(), this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tableEdges"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 130);
    for (int c = 1; c <= 8; ++c)
        m_table->setColumnWidth(c, 88);
    top->addWidget(m_table);
    auto *row = new QHBoxLayout;
    m_runButtons << addButton(row, "buttonReadEdges", tr("Read from Radio"), [this] { readFromRadio(); });
    m_runButtons << addButton(row, "buttonWriteEdges", tr("Write to Radio"), [this] { writeToRadio(); });
    row->addStretch();
    addButton(row, "buttonLoadEdges", tr("Load…"),
              [this] { choose(false, tr("Load Scope Edges"), [this](const QString &f) { loadFrom(f); }); });
    addButton(row, "buttonSaveEdges", tr("Save…"), [this] {
        // The default copy is written before the file sheet opens, so it is made even if the
        // operator then cancels. On models other than the IC-9700 the call does nothing.
        saveDefaultCopy();
        choose(true, tr("Save Scope Edges"), [this](const QString &f) { saveTo(f); });
    });
    finishLayout(top, row);
    resize(900, model == IcomModel::IC9700 ? 230 : 470);

    connect(&store, &IcomMemoryStore::edgesArrived, this, [this](int range, int) {
        // The signal counts ranges from 1 and the table rows from 0: range 3 refreshes row 2. A
        // range without a row is ignored.
        const int r = range - 1;
        if (r >= 0 && r < m_model->rowCount())
            emit m_model->dataChanged(m_model->index(r, 0), m_model->index(r, 8));
    });
}

void IcomEdgeEditor::readFromRadio()
{
    IcomRun run;
    run.kind = IcomRun::Read;
    run.title = tr("Reading scope edge frequencies ...");
    run.frames = edgeReadFrames(m_modelId, m_queue.icomAddress());
    run.paceMs = 20;
    startRun(std::move(run));
}

bool IcomEdgeEditor::writeToRadio()
{
    // A list with fewer ranges than the model has is refused before any frame is built, so no
    // partial set goes out.
    if (m_store.edges().size() < edgeRangeCount(m_modelId)) {
        qWarning("Array Error in buttonWriteEdges");
        QApplication::beep();
        return false;
    }
    IcomRun run;
    run.kind = IcomRun::Write;
    run.title = tr("Writing scope edge frequencies ...");
    run.frames = edgeWriteFrames(m_queue.icomAddress(), m_store.edges()).frames;
    // The same pacing as for the band registers: one frame every 100 ms on the IC-9700, 20 ms on
    // the others.
    run.paceMs = m_modelId == IcomModel::IC9700 ? 100 : 20;
    run.sendTickMs = m_modelId == IcomModel::IC9700 ? 100 : 0;
    startRun(std::move(run));
    return true;
}

bool IcomEdgeEditor::saveTo(const QString &path) { return writeSet(path, edgeSetData(m_store.edges())); }

bool IcomEdgeEditor::saveDefaultCopy()
{
    // m_documents is empty when the system names no documents folder; the copy is then skipped
    // without an alert.
    if (m_modelId != IcomModel::IC9700 || m_documents.isEmpty())
        return false;
    // The folder may not exist yet. Should creating it fail, the write below fails too and reports
    // it through writeSet.
    QDir().mkpath(m_documents);
    return writeSet(QDir(m_documents).filePath(kDefaultScopeEdgesFile9700), edgeSetData(m_store.edges()));
}

bool IcomEdgeEditor::loadFrom(const QString &path)
{
    // An unreadable file is parsed as empty data, so its refusal takes the same path as a bad set.
    // Without a value the function returns before the store or the table is touched.
    const auto load = edgeSetFromData(m_modelId, readSet(path).value_or(QByteArray()));
    if (!load.value) {
        alert(load.alert);
        return false;
    }
    m_store.edges() = *load.value;
    m_model->reload();
    statusLabel()->setText(tr("Loaded %1").arg(path));
    return true;
}

void IcomEdgeEditor::closeEvent(QCloseEvent *event)
{
    // As in the register editor, the store is reset first and the table reloaded after, so edits
    // not saved or written end with the window.
    m_store.resetEdges();
    m_model->reload();
    QWidget::closeEvent(event);
}

} // namespace tvk::rig::memories
