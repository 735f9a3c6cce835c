#pragma once
// The OQRS window: asks Club Log for the QSL requests received since a date,
// marks the requested QSOs in the logbook and lists the requests. The rules
// live in OqrsRequests; this window shows them.
#include <QPointer>
#include <QWidget>

#include <memory>

#include "services/ClublogLogStuff.h"
#include "services/WinOqrsInLogic.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tvk::services {

class WinOqrsIn_Controller : public QWidget, public ClublogOqrsDelegate {
public:
    // client: the registry's Club Log client.
    explicit WinOqrsIn_Controller(ClublogLogStuff *client, QWidget *parent = nullptr);
    ~WinOqrsIn_Controller() override;

    void buttonReadDataPushed();
    void buttonClosePushed();
    void checkReadDataChanged();
    void downloadData();
    void oqrsFinishedWithText(const QString &text, const QString &error, int httpStatus) override;

    const logbook::QsoList &allQsos() const { return m_requests.rows(); }
    QCheckBox *checkAutoLoad() const { return m_checkAutoLoad; }
    QPushButton *buttonReadData() const { return m_buttonReadData; }
    QLabel *labelStatus() const { return m_labelStatus; }
    QTableWidget *tableQSOs() const { return m_tableQSOs; }
    QDateTimeEdit *pickerDate() const { return m_pickerDate; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void windowDidLoad();
    void reloadTable();
    void showStatus(const QString &text, bool error);
    void tableViewSelectionDidChange();
    logbook::LogModel &myLog();

    QPointer<ClublogLogStuff> m_client;
    OqrsRequests m_requests;
    std::unique_ptr<logbook::LogModel> m_myLog;
    QCheckBox *m_checkAutoLoad;
    QPushButton *m_buttonReadData;
    QPushButton *m_buttonClose;
    QLabel *m_labelStatus;
    QTableWidget *m_tableQSOs;
    QDateTimeEdit *m_pickerDate;
    bool m_reloading = false;
};

} // namespace tvk::services
