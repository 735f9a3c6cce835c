#pragma once
// The IC-9700's memory editors: one window per band ("Win9k7Mem_Controller",
// 107 channels, the eight named channels 1A … C2 locked in place) and one for
// the 99 satellite memories ("Win9k7SatMem_Controller", both halves A and B).
// Each reads its channels through the radio's run scheduler, edits them in a
// table, reorders them by drag and drop within the table, writes the changed
// or the selected ones back and keeps sets on disk.
#include <QAbstractTableModel>
#include <QPointer>

#include <variant>

#include "rig/memories/IcomMemoryRecords.h"
#include "rig/memories/MemoryEditsSinceRead.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/IcomMemoryWindow.h"

class QTableView;

namespace tvk::rig {
class IcomSendQueue;
}

namespace tvk::rig::memories {

class IcomMemoryStore;
class IcomRunScheduler;
struct IcomRunResult;

// One column: its identifier (the record field it shows), title, kind and
// the field it reads and writes.
struct Memory9k7Column {
    enum Kind { Channel, Check, Text, Frequency, Number, Choice };
    using Field = std::variant<std::monostate, bool Memory9k7::*, qint64 Memory9k7::*, double Memory9k7::*,
                               QString Memory9k7::*>;
    const char *id;
    const char *title;
    Kind kind;
    Field field;
    int limit = 0;  // Text: characters; Number: largest value
    QStringList (*choices)() = nullptr;
};

// The table of one editor over the store's list (107 band channels or 99
// satellite memories). Every change the operator makes is noted in `edits`.
class Memory9k7TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The pop-up items of a Choice cell (edited by the shared choice delegate).
    static constexpr int ChoicesRole = kIcomChoicesRole;

    Memory9k7TableModel(QList<Memory9k7> &list, MemoryEditsSinceRead &edits, bool satellite,
                        QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    const QList<Memory9k7Column> &columns() const;
    int column(const char *id) const;

    // Rows that can be dragged and rows a drop can land on: band editors keep
    // the named channels (rows 99 to 106) in place; no drop after the last row.
    bool canDrag(int row) const;
    bool canDropAt(int row) const;
    // Moves the dragged rows to the drop row (between the first and the last
    // dragged one nothing moves); the rows that shifted are marked and every
    // channel renumbered. False when refused (a locked row, or the drop row
    // is one of the dragged rows).
    bool reArrange(QList<int> sources, int drop);
    static QString mimeType() { return QStringLiteral("application/x-tavrikon-9k7memory"); }
    QStringList mimeTypes() const override { return {mimeType()}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool changed(int row) const { return row >= 0 && row < m_list.size() && m_list[row].hasChanged; }
    void reload();
    void rowArrived(int row);
    // Every row of a list just loaded: all of it is the operator's.
    void noteLoaded() { m_edits.edited(0, rowCount() - 1); }

signals:
    // The operator changed a cell of this row.
    void edited(int row);

private:
    QList<Memory9k7> &m_list;
    MemoryEditsSinceRead &m_edits;
    bool m_satellite;
};

class Icom9700MemoryEditor : public IcomMemoryWindow {
    Q_OBJECT
public:
    // `band` 1 2 m, 2 70 cm, 3 23 cm; 0 the satellite memories.
    Icom9700MemoryEditor(int band, IcomSendQueue &queue, IcomMemoryStore &store, IcomRunScheduler &runs,
                         QWidget *parent = nullptr);
    ~Icom9700MemoryEditor() override;

    int bandIndex() const { return m_band; }
    QTableView *table() const { return m_table; }
    Memory9k7TableModel *model() const { return m_model; }
    QList<Memory9k7> &records();

    void readFromRadio() override;
    // False (with the alert) when a record fails the band check or cannot be
    // coded; a write of no changed record runs (and ends) at once.
    bool writeChanged() override;
    bool writeSelected() override;
    bool saveTo(const QString &path) override;
    bool loadFrom(const QString &path) override;

signals:
    // Before a read's first request (the memory selector lets go of the replies).
    void readStarting();

private:
    bool writeRows(const QList<int> &rows);
    void runEnded(const IcomRunResult &r);

    int m_band;
    IcomSendQueue &m_queue;
    IcomMemoryStore &m_store;
    QPointer<IcomRunScheduler> m_runs;
    Memory9k7TableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
};

} // namespace tvk::rig::memories
