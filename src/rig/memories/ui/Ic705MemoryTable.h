#pragma once
// Tables of IC-705 records (memory channels, band-stacking registers): one
// model over a list the window owns, its columns named by the record field
// they show and read and written through a column table. Code columns are
// pop-ups (the value is the item index); changed channels are marked.
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QProgressDialog>

#include <functional>

#include "rig/memories/IcomMemoryRecords.h"
#include "rig/memories/MemoryEditsSinceRead.h"

class QBoxLayout;
class QPushButton;
class QTableView;

namespace tvk::rig::memories::ic705 {

struct Ic705Column;

class Ic705MemoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kind { Memories, Registers };
    Ic705MemoryTableModel(Kind kind, QObject *parent = nullptr);

    // The list shown; the caller keeps it alive while it is shown. The
    // operator's changes to it are noted in `edits` (when given).
    void setList(QList<Memory9k7> *list, MemoryEditsSinceRead *edits = nullptr);
    // Every row noted as the operator's (a list loaded or imported).
    void noteEdited(int first, int last);
    QList<Memory9k7> *list() const { return m_list; }
    // Call channels: rows named "2mC1" … and not reordered.
    void setCallView(bool on) { m_callView = on; }
    bool callView() const { return m_callView; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The column showing a record field ("frequencyA", "dtcsCode1" …); -1.
    int column(const QString &id) const;
    QString columnId(int column) const;
    // Items of a pop-up column, empty for the others.
    QStringList choices(int column) const;

    // Group list reordering: the dragged rows (never row 99) to the drop row
    // d (0..98); rows that shifted are marked and every channel renumbered.
    // Between the first and the last dragged row nothing moves. False for a
    // drop onto a dragged row or outside the rows.
    bool reArrange(QList<int> sources, int drop);
    static QString mimeType() { return QStringLiteral("application/x-tavrikon-705memory"); }
    QStringList mimeTypes() const override { return {mimeType()}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    void reload();

signals:
    // A value the row does not take (a band-stacking frequency outside the
    // row's band, unreadable text): the old value stays.
    void refused(int row, int column);

private:
    Kind m_kind;
    QList<Memory9k7> *m_list = nullptr;
    MemoryEditsSinceRead *m_edits = nullptr;
    const QList<Ic705Column> *m_columns;
    bool m_callView = false;
};

// The window-modal progress sheet of one run: shown as the first frame
// leaves, stepped per frame, closed when the run ends.
class Ic705RunSheet : public QObject {
    Q_OBJECT
public:
    explicit Ic705RunSheet(QWidget *window);
    void begin(const QString &text, int maximum);
    void step(int sent);
    void end();
    QProgressDialog *dialog() const { return m_sheet; }

private:
    QPointer<QWidget> m_window;
    QProgressDialog *m_sheet = nullptr;  // the window's child
};

void setUpRecordTable(QTableView *table, QAbstractItemModel *model);

// A push button named `name` added to `row`, calling `slot` in `context`.
QPushButton *addButton(QBoxLayout *row, const char *name, const QString &text, QObject *context,
                       std::function<void()> slot);

} // namespace tvk::rig::memories::ic705
