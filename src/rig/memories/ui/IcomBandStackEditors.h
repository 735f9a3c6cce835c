#pragma once
// The band-stacking register editor ("winBSR") and the scope fixed-edge
// editor ("winFixedEdges") of the IC-9700, IC-7610 and IC-7300 windows: the
// radio's registers and edges in tables, read from the radio, edited, written
// back and kept as set files. Runs go through the radio's run scheduler;
// closing an editor puts blank records back (values not saved are gone).
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

#include "rig/icom/IcomProfile.h"
#include "rig/memories/IcomMemoryRecords.h"

class QBoxLayout;
class QCloseEvent;
class QShowEvent;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTableView;

namespace tvk::rig {
class IcomSendQueue;
}

namespace tvk::rig::memories {

using icom::IcomModel;
class IcomMemoryStore;
class IcomRunScheduler;
struct IcomRun;
struct IcomRunResult;

// A cell that offers a fixed list of choices answers them under this role;
// the delegate edits such cells with a pop-up. An open editor is filled
// once: later changes to its row leave what the operator typed.
inline constexpr int kIcomChoicesRole = Qt::UserRole + 1;
class IcomChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// One register of the IC-7300 or IC-7610 (11 band rows), or the IC-9700's
// nine registers (reg 0). Columns come from a table of id, getter and setter.
class IcomBandStackTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    IcomBandStackTableModel(IcomMemoryStore &store, int reg, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // "band", "frequency", "modeIdx" … (IC-9700: "name", "frequencyA", "modeIdxA" …).
    QStringList columnIds() const;
    int column(const QString &id) const { return int(columnIds().indexOf(id)); }
    void reload();
    int reg() const { return m_reg; }

    struct Column {
        QString id, title;
        QStringList choices;  // a pop-up cell
        bool check = false;   // a check box cell
        std::function<QVariant(int row)> get;
        std::function<bool(int row, const QVariant &value)> set;  // empty: read-only
    };

private:
    IcomMemoryStore &m_store;
    int m_reg;
    QList<Column> m_columns;
};

// One row per scope range: "band" and the eight edge slots "0" … "7".
class IcomEdgeTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Over the radio's edge list (the store's, or the IC-705's own).
    IcomEdgeTableModel(IcomModel model, QList<ScopeFixedEdges> &edges, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // 0 clears a slot; a value outside the row's range, a negative or an
    // unreadable one beeps and is refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void reload();

private:
    const IcomModel m_model;
    QList<ScopeFixedEdges> &m_edges;
};

// What the two editors share: the runs with their sheet, the alerts and the
// set-file panels.
class IcomStackEditorBase : public QWidget {
    Q_OBJECT
public:
    IcomStackEditorBase(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store, IcomRunScheduler &runs,
                        QWidget *parent);
    QLabel *statusLabel() const { return m_status; }
    QProgressDialog *progressSheet() const { return m_sheet; }
    QString lastAlert() const { return m_lastAlert; }
    void setAlertsShown(bool on) { m_alertsShown = on; }
    bool running() const { return m_running > 0; }

protected:
    // Starts a run of this editor (buttons off until it ends).
    void startRun(IcomRun run, std::function<void()> after = {});
    void alert(const QString &text);
    // An open or save panel as a sheet; `act` gets the chosen file.
    void choose(bool save, const QString &title, std::function<void(const QString &)> act);
    // Writes the set on a job: "Saved" in the status once it is on the disk,
    // an alert when it could not be; false (with the alert) for no data.
    bool writeSet(const QString &path, const QByteArray &data);
    std::optional<QByteArray> readSet(const QString &path);
    QPushButton *addButton(QBoxLayout *row, const char *name, const QString &text, std::function<void()> act);
    void finishLayout(QBoxLayout *top, QBoxLayout *buttons);

    IcomModel m_modelId;
    IcomSendQueue &m_queue;
    IcomMemoryStore &m_store;
    QPointer<IcomRunScheduler> m_runs;
    QList<QPushButton *> m_runButtons;

private:
    QLabel *m_status = nullptr;
    QProgressDialog *m_sheet = nullptr;
    QStringList m_ownTitles;
    QString m_lastAlert;
    bool m_alertsShown = true;
    int m_running = 0;
};

class IcomBandStackEditor : public IcomStackEditorBase {
    Q_OBJECT
public:
    IcomBandStackEditor(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store, IcomRunScheduler &runs,
                        QWidget *parent = nullptr);
    // Register 1..3 (the IC-9700 has one table: 1).
    IcomBandStackTableModel *model(int reg = 1) const { return m_models.value(reg - 1); }
    QTableView *table(int reg = 1) const { return m_tables.value(reg - 1); }
    void readFromRadio();
    // False (with an alert or a beep) when nothing went out.
    bool writeToRadio();
    bool saveTo(const QString &path);
    bool loadFrom(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<IcomBandStackTableModel *> m_models;
    QList<QTableView *> m_tables;
};

class IcomEdgeEditor : public IcomStackEditorBase {
    Q_OBJECT
public:
    IcomEdgeEditor(IcomModel model, IcomSendQueue &queue, IcomMemoryStore &store, IcomRunScheduler &runs,
                   QWidget *parent = nullptr);
    IcomEdgeTableModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    void readFromRadio();
    bool writeToRadio();
    bool saveTo(const QString &path);
    // The IC-9700's Save… first keeps a copy as "DefaultScopeEdges_IC9700.xml"
    // in the documents folder, whatever the panel then does.
    bool saveDefaultCopy();
    bool loadFrom(const QString &path);
    void setDocumentsFolder(const QString &dir) { m_documents = dir; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    IcomEdgeTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QString m_documents;
};

} // namespace tvk::rig::memories
