#pragma once
// The quick memories of the IC-9700, IC-7610 and IC-7300 windows ("tableMemories"):
// the newest first, kept in the settings after every change; "+" takes the
// radio's state, "−" drops the selected rows, a double click recalls one.
#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include "rig/icom/IcomEngine.h"
#include "rig/memories/IcomMemoryRecords.h"

class QPushButton;
class QTableView;

namespace tvk::rig::memories {

using icom::IcomModel;

class QuickMemoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QuickMemoryTableModel(IcomModel model, QList<TrxMemoryIcom_2> &list, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void reload();

private:
    IcomModel m_model;
    QList<TrxMemoryIcom_2> &m_list;
    QStringList m_columns;
};

class IcomQuickMemoryPanel : public QWidget {
    Q_OBJECT
public:
    IcomQuickMemoryPanel(icom::IcomEngine &engine, QWidget *parent = nullptr);
    ~IcomQuickMemoryPanel() override;

    QTableView *table() const { return m_table; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    const QList<TrxMemoryIcom_2> &memories() const { return m_list; }
    // False while the radio has reported no frequency.
    bool addMemory();
    void deleteSelected();
    // Queues the row's frames; false for a row that does not exist.
    bool recall(int row);

private:
    void store();

    QPointer<icom::IcomEngine> m_engine;
    IcomModel m_model;
    QList<TrxMemoryIcom_2> m_list;
    QuickMemoryTableModel *m_tableModel = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_add = nullptr, *m_delete = nullptr;
};

} // namespace tvk::rig::memories
