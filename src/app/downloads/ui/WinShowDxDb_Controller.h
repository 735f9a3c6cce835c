#pragma once
// The IOTA references and QSL managers harvested from spots ("dx.db"), one
// row per (call, reference) pair; selected pairs can be deleted.
#include <QWidget>

#include <memory>

#include "reference/CountryClass.h"
#include "reference/ViewerData.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace tvk::reference::ui {

class RecordTableModel;

class WinShowDxDb_Controller : public QWidget {
public:
    // The date texts are shown in the log's date style through `dateText`.
    explicit WinShowDxDb_Controller(std::function<QString(const QDateTime &)> dateText, QString dbPath = QString(),
                                    QWidget *parent = nullptr);
    ~WinShowDxDb_Controller() override;

    void filterIota();
    void filterManager();
    void bottonDeleteIotaPushed();
    void bottonDeleteManagerPushed();
    bool listsLoaded() const { return m_loaded == 2; }
    // A deletion of that list is at work (off the main thread).
    bool isDeleting(SpotDatabase::Kind kind) const { return m_deleting[int(kind == SpotDatabase::Kind::Manager)]; }
    QTableView *iotaTable() const { return tableIota; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void getManagerData();
    void getIotaData();
    void deleteSelected(SpotDatabase::Kind kind);
    void deleteDone(SpotDatabase::Kind kind, const QVector<DxDb_Dataset> &chosen, const QVector<bool> &done,
                    const QString &error);
    void enableDeleteButtons();
    QVector<QVariantMap> recordsOf(const QVector<DxDb_Dataset> &rows) const;

    std::function<QString(const QDateTime &)> m_dateText;
    SpotDatabase m_db;
    QVector<DxDb_Dataset> iotaData, managerData, iotaTableData, managerTableData;
    RecordTableModel *m_iotaModel, *m_managerModel;
    QTableView *tableIota, *tableManager;
    QLineEdit *searchIotaCallsign, *searchIota, *searchManagerCallsign, *searchManager;
    QPushButton *buttonDeleteIota, *buttonDeleteManager;
    int m_loaded = 0;
    bool m_deleting[2] = {false, false};
    std::shared_ptr<bool> m_alive;
};

} // namespace tvk::reference::ui
