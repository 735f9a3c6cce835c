#pragma once
// The memory manager of the IC-7300 and IC-7610 windows ("winMemories"): the
// radio's 101 channels in a table, read from the radio, edited, written back
// (the changed ones or the selected ones) and kept as set files. Runs go
// through the radio's run scheduler; the sheet shows how many answered.
#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "rig/icom/IcomProfile.h"
#include "rig/memories/IcomMemorySet.h"
#include "rig/memories/ui/IcomMemoryWindow.h"

class QTableView;

namespace tvk::rig {
class IcomSendQueue;
}

namespace tvk::rig::memories {

using icom::IcomModel;
class IcomMemoryStore;
class IcomRunScheduler;
struct IcomRunResult;

// One table model per record class, with a column → getter/setter table.
class IcomMemoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    IcomMemoryTableModel(IcomMemoryStore &store, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Column identifiers: "channel", "isClear", "name", "frequencyA", "split",
    // "frequencyB", then "modeIdxA", "filterA", "dataA" and the same for B.
    static QStringList columnIds();
    // The items of a mode, filter or data cell (empty for other columns).
    QStringList choices(int column) const;
    // Moves the rows `sources` to the drop row (rows between the first and
    // the last dragged one leave all in place); the rows that shifted are
    // marked and every channel renumbered by its place. False when the drop
    // row is one of the dragged rows.
    bool reArrange(QList<int> sources, int drop);
    static QString mimeType() { return QStringLiteral("application/x-tavrikon-7k3memory"); }
    QStringList mimeTypes() const override { return {mimeType()}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool changed(int row) const;
    void reload();
    // Every cell shown again from the records; open editors keep their text.
    void refresh();

signals:
    // The operator changed a cell of this row.
    void edited(int row);

private:
    IcomMemoryStore &m_store;
};

class IcomMemoryManager : public IcomMemoryWindow {
    Q_OBJECT
public:
    IcomMemoryManager(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store, IcomRunScheduler &runs,
                      QWidget *parent = nullptr);
    ~IcomMemoryManager() override;

    QTableView *table() const { return m_table; }
    IcomMemoryTableModel *model() const { return m_model; }
    // The upper frequency limit of the check before writes (kHz).
    double upperLimitKHz() const;

    void readFromRadio() override;
    // False (and the alert text in the status) when a record fails the check.
    bool writeChanged() override;
    bool writeSelected() override;
    bool saveTo(const QString &path) override;
    bool loadFrom(const QString &path) override;

signals:
    // Before a read's first request (the memory selector lets go of the replies).
    void readStarting();

private:
    bool writeRows(const QList<int> &rows, bool checkB);
    void runEnded(const IcomRunResult &r);

    IcomModel m_modelId;
    IcomSendQueue &m_queue;
    IcomMemoryStore &m_store;
    QPointer<IcomRunScheduler> m_runs;
    IcomMemoryTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QStringList m_ownTitles;  // runs started here (the editors share the scheduler)
};

} // namespace tvk::rig::memories
