#pragma once
// The IC-705's band-stacking-register editor ("winBSR": 15 bands × 3
// registers) and scope fixed-edge editor ("winFixedEdges": 17 ranges × 4
// edge pairs): read from the radio, edited, written back, kept as files.
#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace tvk::rig {
class IcomSendQueue;
class Scheduler;
class DelayedCalls;
}

namespace tvk::rig::memories {
class IcomEdgeTableModel;
class IcomRunScheduler;
struct IcomRunResult;
struct ScopeFixedEdges;
}

namespace tvk::rig::memories::ic705 {

class Ic705MemoryBook;
class Ic705MemoryTableModel;
class Ic705RunSheet;

// Shared by both editors: the window, its table, its buttons and the file
// panels; each editor adds its runs and its files' gate.
class Ic705ListEditor : public QWidget {
    Q_OBJECT
public:
    QTableView *table() const { return m_table; }
    QLabel *statusLabel() const { return m_status; }
    Ic705RunSheet *sheet() const { return m_sheet; }
    void setAlertsShown(bool on) { m_alertsShown = on; }
    QString lastAlert() const { return m_lastAlert; }
    virtual void readFromRadio() = 0;
    virtual void writeToRadio(bool selectedOnly) = 0;
    // Writes the list on a job: "Saved" in the status once it is on the
    // disk, an alert when it could not be; true once the write is on its way.
    virtual bool saveTo(const QString &path) = 0;
    virtual bool loadFrom(const QString &path) = 0;

protected:
    Ic705ListEditor(const QString &name, const QString &title, IcomSendQueue &queue, IcomRunScheduler &runs,
                    Ic705MemoryBook &book, QWidget *parent);
    void finishLayout(QAbstractItemModel *model, bool writeSelected);
    // Queues a run whose sheet shows `text`; `done` runs at its end.
    void startRun(QList<QByteArray> frames, bool write, int paceMs, const QString &text, int barMaximum,
                  std::function<void()> done = {});
    void alert(const QString &text);
    // Writes on a job; true once the write is on its way.
    bool writeFile(const QString &path, const QByteArray &data);
    // The file's bytes, or nothing when it cannot be read.
    std::optional<QByteArray> readFile(const QString &path);

    IcomSendQueue &m_queue;
    QPointer<IcomRunScheduler> m_runs;
    Ic705MemoryBook &m_book;
    QTableView *m_table = nullptr;
    QLabel *m_status = nullptr;
    Ic705RunSheet *m_sheet = nullptr;
    QList<QPushButton *> m_runButtons;
    bool m_alertsShown = true;
    QString m_lastAlert;
};

class Ic705BandStackEditor : public Ic705ListEditor {
    Q_OBJECT
public:
    Ic705BandStackEditor(IcomSendQueue &queue, IcomRunScheduler &runs, Ic705MemoryBook &book,
                         QWidget *parent = nullptr);
    Ic705MemoryTableModel *model() const { return m_model; }
    void readFromRadio() override;
    void writeToRadio(bool selectedOnly) override;
    bool saveTo(const QString &path) override;
    bool loadFrom(const QString &path) override;

signals:
    // Before a read: a band switch still waiting lets go of the replies.
    void readStarting();

private:
    Ic705MemoryTableModel *m_model = nullptr;
};

class Ic705EdgeEditor : public Ic705ListEditor {
    Q_OBJECT
public:
    // The radio reads its fixed edges for a while after a write: the poll
    // stays quiet this long after the last edge.
    static constexpr int kQuietAfterWriteMs = 3000;

    Ic705EdgeEditor(IcomSendQueue &queue, IcomRunScheduler &runs, Ic705MemoryBook &book, Scheduler &clock,
                    QWidget *parent = nullptr);
    ~Ic705EdgeEditor() override;
    IcomEdgeTableModel *model() const { return m_model; }
    void readFromRadio() override;
    void writeToRadio(bool selectedOnly) override;
    bool saveTo(const QString &path) override;
    bool loadFrom(const QString &path) override;

private:
    IcomEdgeTableModel *m_model = nullptr;
    std::unique_ptr<DelayedCalls> m_later;
};

} // namespace tvk::rig::memories::ic705
