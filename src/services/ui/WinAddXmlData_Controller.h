#pragma once
// The callbook data window for many QSOs: shown as a sheet by the logging
// window, which sets the QSOs and the service (0 HamQTH, 1 QRZ, 2 QRZCQ) and
// sends startParse; it reloads its log when the window closes. The rules
// live in CallbookFillRun; this shows them.
#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

#include "logbook/QsoClass.h"
#include "services/CallbookFillRun.h"
#include "services/XML_Parser.h"

class QPushButton;
class QProgressBar;
class QTableView;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::services {

class CallbookResultTableModel : public QAbstractTableModel {
public:
    explicit CallbookResultTableModel(CallbookFillRun *run, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;
    void reload();

private:
    CallbookFillRun *m_run;
};

class WinAddXmlData_Controller : public QDialog, public XML_parserDelegate {
public:
    // log: the logbook to write into; none: the open logbook.
    explicit WinAddXmlData_Controller(QWidget *parent = nullptr, std::unique_ptr<logbook::LogModel> log = {});
    ~WinAddXmlData_Controller() override;

    void setQsoArray(const logbook::QsoList &qsos);
    void setUseService(int service);
    void startParse();

    // XML_parserDelegate
    void newQrzXmlDataAvailable(const CallbookRows &rows, bool callMatches) override;
    void qrzParserError(const CallbookAlert &alert) override;
    void runNewQrzXmlDataAvailable(const CallbookRows &rows);
    void runQrzParseError(const CallbookAlert &alert);

    void buttonSavePushed();
    void buttonCancelPushed();

    QTableView *tableResult() const { return m_table; }
    QPushButton *buttonSave() const { return m_buttonSave; }
    QProgressBar *progBar() const { return m_progBar; }
    const CallbookFillRun &run() const { return *m_run; }
    XML_Parser *xmlParser() const { return m_xmlParser.get(); }

    void done(int result) override;

private:
    void windowDidLoad();
    void showProgress();
    void showAlert(const QString &message, const QString &informative);

    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<CallbookFillRun> m_run;
    std::unique_ptr<XML_Parser> m_xmlParser;
    CallbookResultTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_buttonSave = nullptr;
    QPushButton *m_buttonCancel = nullptr;
    QProgressBar *m_progBar = nullptr;
    bool m_closed = false;
};

} // namespace tvk::services
