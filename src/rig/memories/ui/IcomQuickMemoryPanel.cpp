/*
 * Keeps a short list of radio states per model and shows it in a table. Adding takes the engine's
 * current state, recalling turns a record back into frames for the engine, and adding or deleting
 * ends in store(), which saves the list and copies it to the other open panels of the same model.
 * The table model holds a reference to the panel's list, not a copy, so a change to the list has
 * to be followed by reload(). These methods share a static list of panels and belong on the GUI
 * thread.
 */
#include "rig/memories/ui/IcomQuickMemoryPanel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "rig/icom/IcomStatus.h"
#include "rig/memories/IcomQuickMemories.h"

namespace tvk::rig::memories {

namespace {

// Both radios' windows of one model keep their quick memories under one
// key: every panel of the model shows the list last stored, so that one
// window's store never drops what the other added.
QList<IcomQuickMemoryPanel *> &livePanels()
{
    static QList<IcomQuickMemoryPanel *> panels;
    return panels;
}

} // namespace

// The column ids decide both the header text and the cell content, so a new column needs its id
// here, a case in headerData and support in quickMemoryCell.
QuickMemoryTableModel::QuickMemoryTableModel(IcomModel model, QList<TrxMemoryIcom_2> &list, QObject *parent)
    : QAbstractTableModel(parent), m_model(model), m_list(list),
      m_columns(model != IcomModel::IC9700 ? QStringList{"vfoA", "vfoB", "mode"} : QStringList{"vfoA", "offset", "mode"})
{
}

int QuickMemoryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_list.size()); }
int QuickMemoryTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant QuickMemoryTableModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the list itself because the panel changes the list first and
    // resets the model afterwards.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_list.size())
        return {};
    return quickMemoryCell(m_model, m_list[index.row()], m_columns.value(index.column()));
}

QVariant QuickMemoryTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString id = m_columns.value(section);
    if (id == QLatin1String("vfoA"))
        return tr("VFO A (kHz)");
    if (id == QLatin1String("vfoB"))
        return tr("VFO B (kHz)");
    if (id == QLatin1String("offset"))
        return tr("Offset");
    return tr("Mode");
}

// A full reset suits changes of any size, but it also drops the view's selection.
void QuickMemoryTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

// The list is loaded with m_model, so m_model has to stay declared before m_list in the class.
IcomQuickMemoryPanel::IcomQuickMemoryPanel(icom::IcomEngine &engine, QWidget *parent)
    : QWidget(parent), m_engine(&engine), m_model(engine.profile().model), m_list(loadQuickMemories(m_model))
{
    setObjectName(QStringLiteral("viewQuickMemories"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tableModel = new QuickMemoryTableModel(m_model, m_list, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tableMemories"));
    m_table->setModel(m_tableModel);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(m_table->fontMetrics().height() * 6);
    grid->addWidget(m_table, 0, 0, 1, 3);
    m_add = new QPushButton(QStringLiteral("+"));
    m_add->setObjectName(QStringLiteral("buttonAddMemory"));
    m_add->setToolTip(tr("Keep the radio's state as a quick memory"));
    m_delete = new QPushButton(QStringLiteral("−"));
    m_delete->setObjectName(QStringLiteral("buttonMemoryDelete"));
    m_delete->setToolTip(tr("Delete the selected quick memories"));
    m_delete->setEnabled(false);
    grid->addWidget(m_add, 1, 0);
    grid->addWidget(m_delete, 1, 1);
    connect(m_add, &QPushButton::clicked, this, &IcomQuickMemoryPanel::addMemory);
    connect(m_delete, &QPushButton::clicked, this, &IcomQuickMemoryPanel::deleteSelected);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { recall(i.row()); });
    // setModel gives the view its selection model, so this connection has to come after it; a
    // later setModel would need a new connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_delete->setEnabled(m_table->selectionModel()->hasSelection()); });
    livePanels() << this;
}

// Leaving the list here keeps store() in another panel from writing into a destroyed one.
IcomQuickMemoryPanel::~IcomQuickMemoryPanel() { livePanels().removeAll(this); }

bool IcomQuickMemoryPanel::addMemory()
{
    // The engine is held by a QPointer, which turns null when the engine is destroyed; the panel
    // may outlive it.
    if (!m_engine)
        return false;
    const icom::IcomRadioState &s = m_engine->state();
    const auto m = quickMemoryFromState(m_model, s, icom::modeNameB(m_model, quint8(s.modeXactive)),
                                        icom::modeNameB(m_model, quint8(s.modeXinactive)));
    if (!m)
        return false;
    m_list.prepend(*m);
    // The newest record stands at row 0, so trimming takes the oldest from the end. A loop also
    // shortens a loaded list that is more than one over the limit.
    while (m_list.size() > quickMemoryLimit(m_model))
        m_list.removeLast();
    m_tableModel->reload();
    store();
    return true;
}

void IcomQuickMemoryPanel::deleteSelected()
{
    QList<int> rows;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        rows << i.row();
    // Removing from the bottom up keeps the remaining row numbers valid: for rows 1 and 3, row 3
    // goes first and row 1 is still the record that was selected.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        if (r < m_list.size())
            m_list.removeAt(r);
    m_tableModel->reload();
    // A model reset clears the selection without sending selectionChanged, so the key is switched
    // off by hand.
    m_delete->setEnabled(false);
    store();
}

bool IcomQuickMemoryPanel::recall(int row)
{
    if (!m_engine || row < 0 || row >= m_list.size())
        return false;
    const QuickMemoryRecall r = quickMemoryRecallBodies(m_model, m_list[row]);
    // The ahead bodies are handed over last to first through addDataToSendNow, while the queued
    // ones follow in their own order through addDataToSend; the two directions must not be made
    // alike without checking the queue.
    for (auto b = r.ahead.crbegin(); b != r.ahead.crend(); ++b)
        m_engine->addDataToSendNow(m_engine->frame(*b));
    for (const QByteArray &body : r.queued)
        m_engine->addDataToSend(m_engine->frame(body));
    // Clearing the selection also disables the delete key through selectionChanged.
    m_table->clearSelection();
    return true;
}

void IcomQuickMemoryPanel::store()
{
    storeQuickMemories(m_model, m_list);
    for (IcomQuickMemoryPanel *other : livePanels()) {
        if (other == this || other->m_model != m_model)
            continue;
        // Assigning into the existing list keeps the reference held by that panel's table model
        // valid. Panels of another model are skipped, since their records are stored under a
        // different model.
        other->m_list = m_list;
        other->m_tableModel->reload();
        other->m_delete->setEnabled(false);
    }
}

} // namespace tvk::rig::memories
