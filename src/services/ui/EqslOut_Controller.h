#pragma once
// The eQSL upload sheet: posts the upload document, shows eQSL's answer
// page as text and lets the operator accept it. OK is offered only after a
// completed answer with status 200.
#include <QDialog>

#include "services/QslHttp.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace tvk::services {

class EqslOut_Controller : public QDialog {
public:
    explicit EqslOut_Controller(QWidget *parent = nullptr);
    ~EqslOut_Controller() override;

    void sendTextData(const QString &document);
    bool success() const { return m_success; }

    QLabel *labelStatus() const { return m_labelStatus; }
    QTextBrowser *pageView() const { return m_pageView; }
    QPushButton *buttonOkay() const { return m_buttonOkay; }
    QPushButton *buttonCancel() const { return m_buttonCancel; }

private:
    void answered(const QslAnswer &a);

    QslHttp m_http;
    bool m_success = false;
    QLabel *m_labelStatus;
    QProgressBar *m_progBar;
    QTextBrowser *m_pageView;
    QPushButton *m_buttonOkay;
    QPushButton *m_buttonCancel;
};

// The answer page as plain text: tags dropped, entities of the page kept as written.
QString pageAsText(const QByteArray &html);

} // namespace tvk::services
