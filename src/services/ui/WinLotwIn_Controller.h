/*
 * Declares a Qt window that owns an HTTP client, a list of QSOs and a LogModel held by pointer.
 * Two public calls, the button handler and downloadData(), face the outside. The private side is
 * split into starting a download with a set of preferences, taking the QslAnswer, and showing its
 * outcome, its mismatches or the raw page.
 */
#pragma once
// The LoTW window: downloads the QSL report since the last confirmation,
// marks the confirmed QSOs, takes over details, corrects entities, and
// lists the confirmations with the credits they bring.
#include <QWidget>

#include <memory>

#include "logbook/QsoClass.h"
#include "services/QslExchange.h"
#include "services/QslHttp.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextBrowser;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::services {

class WinLotwIn_Controller : public QWidget {
public:
    static inline const QString kAutoReadKey = QStringLiteral("LoTW_Auto_Read");
    explicit WinLotwIn_Controller(QWidget *parent = nullptr);
    // Defined in a source file that knows the whole LogModel: the unique_ptr below holds a type
    // that is merely forward-declared here and could not delete it inline.
    ~WinLotwIn_Controller() override;

    void buttonReadDataPushed();
    void downloadData();

    // Hands out the window's own list by reference; copy it to keep it longer than the window.
    const logbook::QsoList &allQsos() const { return m_allQsos; }
    QPushButton *buttonReadData() const { return m_buttonReadData; }
    QLabel *labelStatus() const { return m_labelStatus; }
    QTableWidget *tableQSOs() const { return m_tableQSOs; }
    QTextBrowser *pageView() const { return m_pageView; }
    QCheckBox *checkAutoLoad() const { return m_checkAutoLoad; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startDownload(const QVariantMap &prefs);
    void answered(const QslAnswer &a);
    void showOutcome(const qsl::LotwOutcome &out, const QByteArray &body, const QVariantMap &prefs);
    void showMismatches(const qsl::LotwOutcome &out);
    void showPage(const QByteArray &body);
    void reloadTable();
    logbook::LogModel &myLog();

    QslHttp m_http;
    std::unique_ptr<logbook::LogModel> m_myLog;
    QVariantMap m_lotwPrefs;
    QString m_myCall;
    QString m_lastUrl;  // masked
    logbook::QsoList m_allQsos;
    QCheckBox *m_checkAutoLoad;
    QPushButton *m_buttonReadData;
    QPushButton *m_buttonClose;
    QLabel *m_labelStatus;
    QTableWidget *m_tableQSOs;
    QTextBrowser *m_pageView;
};

} // namespace tvk::services
