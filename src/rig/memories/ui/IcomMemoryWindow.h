#pragma once
// What every memory editor window shares: the status line, alerts shown as
// sheets ("Error:" with the text), the window-modal progress sheet of its
// runs, and set files chosen with file dialogs and written atomically.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractItemModel;
class QLabel;
class QProgressDialog;
class QTableView;

namespace tvk::rig::memories {

class IcomMemoryWindow : public QWidget {
    Q_OBJECT
public:
    QLabel *statusLabel() const { return m_status; }
    QProgressDialog *progressSheet() const { return m_sheet; }
    // The last alert's text ("Memory data not found!", "Check Frequency 1 …").
    QString lastAlert() const { return m_lastAlert; }
    // Alerts are shown as sheets unless switched off (tests).
    void setAlertsShown(bool on) { m_alertsShown = on; }
    // Set files; false with an alert when refused. A set is written on a
    // job: "Saved" in the status once it is on the disk, an alert when it
    // could not be.
    virtual bool saveTo(const QString &path) = 0;
    virtual bool loadFrom(const QString &path) = 0;
    // The run keys: read all, write the changed rows, write the selected rows.
    virtual void readFromRadio() = 0;
    virtual bool writeChanged() = 0;
    virtual bool writeSelected() = 0;

protected:
    explicit IcomMemoryWindow(QWidget *parent = nullptr);
    // The table of the window: whole rows, moved by drag and drop within it.
    static QTableView *makeMemoryTable(QAbstractItemModel *model);
    // The table, the run and set-file keys below it, and the status line.
    void layOut(QTableView *table);
    void alert(const QString &text);
    void showSheet(const QString &title, int total);
    void advanceSheet(int value);
    void endSheet();
    // The end of a run: the sheet goes, the status tells how many answered
    // and how many the radio refused.
    void showRunResult(int answered, int total, int refused, int unconfirmed = 0);
    // The table's selected rows, ascending.
    static QList<int> selectedRows(QTableView *table);
    // A save or open dialog as a sheet; the chosen file goes to saveTo/loadFrom.
    void chooseFile(bool save);
    // Atomic write on a job; an alert when it fails (at once for no data).
    bool writeSetFile(const QString &path, const QByteArray &data);
    // The bytes of a set file; `refusal` as the alert when it cannot be read
    // or is far too large for a set.
    std::optional<QByteArray> readSetFile(const QString &path, const QString &refusal);

private:
    QLabel *m_status = nullptr;
    QProgressDialog *m_sheet = nullptr;
    QString m_lastAlert;
    bool m_alertsShown = true;
};

} // namespace tvk::rig::memories
