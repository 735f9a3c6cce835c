#pragma once
// The IC-705's memory manager ("WinIC705_Memory_Controller"): the 100
// channels of a memory group, or the 4 call channels, read from the radio,
// edited, reordered, kept as set files, imported from the radio's CSV files
// and written back (the changed ones or the selected ones). The group pop-up
// names the group a read fills and a write goes to; the list itself does not
// change with it.
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tvk::rig {
class IcomSendQueue;
}

namespace tvk::rig::memories {
class IcomRunScheduler;
struct IcomRunResult;
}

namespace tvk::rig::memories::ic705 {

class Ic705MemoryBook;
class Ic705MemoryTableModel;
class Ic705RunSheet;

class Ic705MemoryManager : public QWidget {
    Q_OBJECT
public:
    Ic705MemoryManager(IcomSendQueue &queue, IcomRunScheduler &runs, Ic705MemoryBook &book, QWidget *parent = nullptr);
    ~Ic705MemoryManager() override;

    QTableView *table() const { return m_table; }
    Ic705MemoryTableModel *model() const { return m_model; }
    QPushButton *csvButton() const { return m_csv; }
    QLabel *statusLabel() const { return m_status; }
    Ic705RunSheet *sheet() const { return m_sheet; }
    bool callView() const;

    void readFromRadio();
    void writeChanged();
    void writeSelected();
    // Writes the list on a job: "Saved" in the status once it is on the
    // disk, an alert when it could not be; true once the write is on its way.
    bool saveTo(const QString &path);
    bool loadFrom(const QString &path);
    // Reads a CSV file as UTF-8 and fills the group list from it.
    bool importCsvFile(const QString &path);
    void showCallChannels();
    void setGroup(int index);

    // The question before writing records of another group: message, text,
    // and the answer (true = "Yes"). Asked in an alert unless replaced (tests).
    using Confirm = std::function<void(const QString &, const QString &, std::function<void(bool)>)>;
    void setConfirm(Confirm c) { m_confirm = std::move(c); }
    void setAlertsShown(bool on) { m_alertsShown = on; }
    QString lastAlert() const { return m_lastAlert; }

private:
    void write(QList<int> rows, bool selected);
    void writeRows(const QList<int> &rows, bool selected);
    void groupChanged();
    void alert(const QString &text);
    void chooseFile(int what);

    IcomSendQueue &m_queue;
    QPointer<IcomRunScheduler> m_runs;
    Ic705MemoryBook &m_book;
    Ic705MemoryTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_group = nullptr;
    QPushButton *m_csv = nullptr;
    QPushButton *m_writeChanged = nullptr, *m_writeSelected = nullptr;
    QLabel *m_status = nullptr;
    Ic705RunSheet *m_sheet = nullptr;
    Confirm m_confirm;
    bool m_alertsShown = true;
    QString m_lastAlert;
};

} // namespace tvk::rig::memories::ic705
