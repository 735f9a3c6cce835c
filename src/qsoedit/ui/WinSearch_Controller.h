#pragma once
// The entity (DXCC) search window. The application makes one on first use of
// its "Search entities" menu item, keeps it and drops it when it posts
// "WindowClosed" (object: the window); every opening starts afresh:
//   auto *w = new tvk::qsoedit::WinSearch_Controller();
//   w->setAttribute(Qt::WA_DeleteOnClose);
//   w->show();
// The search itself is EntitySearch's; the menu actions are public for the main menu.
#include <QWidget>

#include <memory>

#include "qsoedit/EntitySearch.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}

class QMenu;

namespace tvk::qsoedit {

class CountryTableModel;
class QsoTableModel;

class WinSearch_Controller : public QWidget {
public:
    explicit WinSearch_Controller(QWidget *parent = nullptr);
    ~WinSearch_Controller() override;

    enum class MenuItem { ExportAdif, ExportAdx, QslResendPaper, QslMarkDoNotSend, QsoColorCode, LoadEqslImage,
                          QsoShowOnMap, SelectOqrs, ClearFields };
    // Enabled state; *title as the selection reads, *toolTip why an item stays off.
    bool validateMenuItem(MenuItem item, QString *title = nullptr, QString *toolTip = nullptr) const;
    // The QSO table's context menu.
    void fillQsoTableMenu(QMenu &menu);

    void getLogFinished(const logbook::QsoList &qsos);
    void pushDxSearchPushed();
    void menuLogExportAdif();
    void menuLogExportAdx();
    void menuQslResendPaper();
    void menuQslMarkDoNotSend();
    void menuQsoColorCode(int code);
    void menuQsoShowOnMap();
    void menuQslLoadEqslImage();
    void menuQsoSelectOqrs();
    void menuLogClearFields();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void loadMode();
    // The status line while another program holds the logbook.
    QString heldText() const;
    void popSearchModeChanged();
    void tablePrefsChanged();
    logbook::QsoList selectedQsos() const;
    void qslMark(bool again);
    void exportText(const QByteArray &data, const QString &filter);

    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<reference::DXCCModel> m_dx;
    std::unique_ptr<DxccModelCatalog> m_catalog;
    std::unique_ptr<EntitySearch> m_search;
    logbook::QsoList m_allQsos;
    QsoTableModel *m_qsoModel = nullptr;
    CountryTableModel *m_dxccModel = nullptr;
    QPushButton *m_buttonSearch = nullptr;
    QProgressBar *m_progSearch = nullptr;
    QComboBox *m_popSearch = nullptr;
    QComboBox *m_popBand = nullptr;
    QComboBox *m_popMode = nullptr;
    QComboBox *m_popQsl = nullptr;
    QLabel *m_labelQsl = nullptr;
    QComboBox *m_popDxccStatus = nullptr;
    QComboBox *m_popContinent = nullptr;
    QCheckBox *m_checkStartDate = nullptr;
    QCheckBox *m_checkEndDate = nullptr;
    QDateEdit *m_pickerStartDate = nullptr;
    QDateEdit *m_pickerEndDate = nullptr;
    QCheckBox *m_checkIncludeInvalidOps = nullptr;
    QTableView *m_tableDxccs = nullptr;
    QTableView *m_tableQsos = nullptr;
    QLabel *m_labelStatus = nullptr;
};

} // namespace tvk::qsoedit
