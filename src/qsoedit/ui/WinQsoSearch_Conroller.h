#pragma once
// The QSO search window. The application makes one on first use of its
// "Search QSOs" menu item, keeps it, shows it again later and drops it when
// it posts "WindowClosed" (object: the window):
//   auto *w = new tvk::qsoedit::WinQsoSearch_Conroller();
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   w->show();
// The menu actions (menuLogExportAdif() ...) are public so the main menu can
// call them while this window is active; validateMenuItem tells their state.
#include <QSet>
#include <QWidget>

#include <atomic>
#include <memory>

#include "logbook/PairClass.h"
#include "logbook/QsoClass.h"
#include "qsoedit/SearchExports.h"

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}

class QMenu;

namespace tvk::qsoedit {

class Predicate;
class PredicateEditor;
class QsoTableModel;

class WinQsoSearch_Conroller : public QWidget {
public:
    explicit WinQsoSearch_Conroller(QWidget *parent = nullptr);
    ~WinQsoSearch_Conroller() override;

    enum class MenuItem {
        ExportAdif, ExportAdx, ExportSota, ExportWWFF, PaperQslOut, QslResendPaper, QslMarkDoNotSend,
        QsoDelete, QsoEdit, QsoColorCode, QsoShowOnMap, LoadEqslImage, ClearFields, SelectOqrs
    };
    // Enabled state; *title gets the item's title where it depends on the
    // selection, *toolTip why an item stays off although it would apply.
    bool validateMenuItem(MenuItem item, QString *title = nullptr, QString *toolTip = nullptr) const;
    // The result table's context menu.
    void fillTableMenu(QMenu &menu);

    void buttonSearchPushed();
    void buttonExpertSearchPushed();
    void buttonExportPushed();  // CSV
    void menuLogExportAdif();
    void menuLogExportAdx();
    void menuLogbookExportSota();
    void menuLogbookExportWWFF();
    void menuQslPaperQslOut();
    void menuQslResendPaper();
    void menuQslMarkDoNotSend();
    void menuQsoDelete();
    void menuQsoEdit();
    void menuQsoColorCode(int code);
    void menuQsoShowOnMap();
    void menuQslLoadEqslImage();
    void menuLogClearFields();
    void menuQsoSelectOqrs();

    logbook::QsoList tableQsos() const;
    logbook::QsoList selectedQsos() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QList<int> selectedRows() const;
    void loadLogData();
    // What was read of the logbook no longer holds: the next search reads it again.
    void forgetLoaded();
    void showResults(const Predicate &predicate);
    // The status line while another program holds the logbook.
    QString heldText() const;
    void showHeld();
    void tablePrefsChanged();
    void qslMark(bool again);
    void exportSota(const logbook::QsoList &qsos, SearchExports::SotaOptions options);
    void saveFile(const QByteArray &data, const QString &filter, bool clearSelection, QWidget *over = nullptr);
    void reloadSavedSearches();
    void sortSavedSearches(Qt::SortOrder order);
    void editFinished();
    // The QSOs deleted leave the table; the next search reads the logbook again.
    void showDeleted(const logbook::QsoList &qsos);
    static QString deletionHeldText();

    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<reference::DXCCModel> m_dx;
    bool m_allLoaded = false;
    // The whole logbook is read on a job (a file another program holds is
    // waited for there); the latest search asked for meanwhile is shown
    // when it is in, and a read the logbook's changes made stale is dropped.
    bool m_loading = false;
    bool m_expertSearching = false;  // the expert search's query runs on a job
    quint64 m_loadAsk = 0;
    std::shared_ptr<const Predicate> m_waitingSearch;
    logbook::QsoList m_allQsos;
    QList<logbook::PairClass> m_tabelePredicates;
    QStringList m_userLabels;
    PredicateEditor *m_editor = nullptr;
    QsoTableModel *m_model = nullptr;
    QTableView *m_tableLog = nullptr;
    QTableWidget *m_tablePredicate = nullptr;
    QPushButton *m_buttonDelete = nullptr;
    QPushButton *m_buttonExpertSearch = nullptr;
    QLabel *m_labelStatus = nullptr;
    QList<QPair<QString, QString>> m_specialRows;
    // The rows of QSOs whose deletion is on its way: a second delete does not queue them again.
    QSet<qint64> m_deletionsOnTheirWay;
    // A deletion still waiting for the file at the quit gives up.
    std::shared_ptr<std::atomic_bool> m_quitting = std::make_shared<std::atomic_bool>(false);
};

} // namespace tvk::qsoedit
