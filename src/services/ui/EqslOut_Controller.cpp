/*
 * Sends an upload document to eQSL and keeps the dialog open until the operator has judged the
 * answer. sendTextData starts the post and returns; progress and the final answer come back
 * through callbacks, and answered turns the page into text and decides whether OK is enabled. The
 * result is read from success(), which becomes true when OK is clicked.
 */
#include "services/ui/EqslOut_Controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"
#include "services/QslExchange.h"
#include "services/ui/QslWindowParts.h"

namespace tvk::services {

// The order of the steps matters. Scripts and styles go first together with their content, which
// would remain as text if only the tags were removed, and line-ending tags become newlines before
// the other tags vanish. So <p>One</p><p>Two<br>Three</p> gives One, Two and Three on separate
// lines. Input past 1 MiB is ignored.
QString pageAsText(const QByteArray &html)
{
    QString t = QString::fromUtf8(html.left(1024 * 1024));
    static const QRegularExpression scripts(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/tr|/li|/h[1-6])[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blankLines(QStringLiteral("\\n\\s*\\n+"));
    t.remove(scripts);
    t.replace(breaks, QStringLiteral("\n"));
    t.remove(tags);
    t.replace(blankLines, QStringLiteral("\n\n"));
    return t.trimmed();
}

EqslOut_Controller::EqslOut_Controller(QWidget *parent)
    : QDialog(parent)
    , m_labelStatus(new QLabel(this))
    , m_progBar(new QProgressBar(this))
    , m_pageView(new QTextBrowser(this))
    , m_buttonOkay(new QPushButton(tr("OK"), this))
    , m_buttonCancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("EqslOut_Controller"));
    setWindowTitle(tr("eQSL Upload"));
    common::applyWindowBackground(this);
    m_labelStatus->setObjectName(QStringLiteral("labelStatus"));
    m_pageView->setOpenLinks(false);
    m_buttonOkay->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progBar);
    buttons->addStretch();
    buttons->addWidget(m_buttonCancel);
    buttons->addWidget(m_buttonOkay);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pageView);
    layout->addWidget(m_labelStatus);
    layout->addLayout(buttons);
    resize(560, 420);
    connect(m_buttonOkay, &QPushButton::clicked, this, [this] {
        m_success = true;
        accept();
    });
    // Transfers are aborted before the dialog closes, so an upload does not go on behind a
    // cancelled sheet.
    connect(m_buttonCancel, &QPushButton::clicked, this, [this] {
        m_success = false;
        m_http.abortAll();
        reject();
    });
}

EqslOut_Controller::~EqslOut_Controller() = default;

void EqslOut_Controller::sendTextData(const QString &document)
{
    // Resets the result of an earlier upload, so that OK cannot confirm the new one before its
    // answer is in.
    m_success = false;
    m_buttonOkay->setEnabled(false);
    qslui::showStatus(m_labelStatus, tr("Connecting ..."), false);
    const QUrl url = qsl::serviceUrl(platform::UserDefaults::standard().stringForKey(qsl::kEqslHostKey),
                                     QStringLiteral("/qslcard/ImportADIF.cfm"), {});
    const QByteArray type = QByteArrayLiteral("multipart/form-data; boundary=") + qsl::kEqslBoundary;
    m_http.post(
        url, type, qsl::eqslMultipartBody(document), qsl::kMaxImageBytes, qsl::kUploadTimeoutMs,
        [this](const QslAnswer &a) { answered(a); },
        [this](qint64 sent, qint64 total) {
            qslui::showStatus(m_labelStatus, tr("Uploading ..."), false);
            // The total may be unknown, and the test also prevents a division by zero. The bar
            // counts in thousandths: 512 of 2048 bytes gives 250. The product is formed in 64 bits
            // before the cast to int.
            if (total > 0) {
                m_progBar->setRange(0, 1000);
                m_progBar->setValue(int(sent * 1000 / total));
            }
        });
}

void EqslOut_Controller::answered(const QslAnswer &a)
{
    // The page is shown before the status is checked, so the operator can also read what the
    // service wrote in a failed answer. In that case OK stays disabled.
    if (!a.body.isEmpty())
        m_pageView->setPlainText(pageAsText(a.body));
    if (!a.ok()) {
        qslui::showStatus(m_labelStatus, a.failureText(), true);
        return;
    }
    m_progBar->hide();
    qslui::showStatus(m_labelStatus, tr("Finished"), false);
    m_buttonOkay->setEnabled(true);
}

} // namespace tvk::services
